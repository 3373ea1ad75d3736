/*
 * Holds JsonText::Parse against nlohmann's own parser. One list of texts must be read to the same
 * values by both and another must be refused by both. The remaining checks cover what JsonText
 * adds: line numbers in errors, a refusal of repeated keys and a cap on nesting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/JsonText.h"

using Json = nlohmann::json;

namespace {

// Equal values of equal kinds all the way down (Json's == takes 1, 1u and 1.0 for one).
bool Same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    // With equal sizes, finding each key of a in b is enough: b has no room for an extra one.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !Same(it.value(), b.at(it.key()))) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i])) return false;
    return true;
  }
  // Only scalars of the same type get here, so == has no number kinds to convert between.
  return a == b;
}

}  // namespace

// Whatever a file holds, it reads as the library's own parser reads it.
TEST(JsonText, ReadsEveryValueAsTheLibraryParserDoes) {
  const std::vector<std::string> texts = {
      R"({"objects": [{"id": "a", "position": [0, 1.5, -2], "active": false, "tag": null}], "name": "x"})",
      R"([0, -0, 7, -7, 1e3, -1.5E-2, 2.5e+1, 0.1, 123456789.125])",
      R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
      R"([1e-400, 4.9e-324, 1.7976931348623157e308])",
      R"(["plain", "tab\tquote\" slash\/ back\\ \b\f\n\r", "\u00e9\u20ac\ud83d\ude00", "nul\u0000byte"])",
      "[\"h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F\"]",
      "// a comment\n{ /* inline */ \"a\": 1, // to the line's end\r\"b\": [ ] /**/ }\n// last",
      "\xEF\xBB\xBF{\"after a byte-order mark\": true}",
      "  42  ",
      "{}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Json ours;
    engine::JsonTextError error;
    ASSERT_TRUE(engine::JsonText::Parse(text, ours, error)) << error.message;
    // The last argument makes the library skip comments, which one of the texts holds.
    EXPECT_TRUE(Same(ours, Json::parse(text, nullptr, true, true))) << ours.dump();
  }
}

TEST(JsonText, RefusesWhatTheLibraryParserRefusesAndNamesTheLine) {
  const std::vector<std::string> texts = {
      "", "[1,]", "{\"a\": 1,}", "{,}", "[01]", "[1.]", "[-]", "[1e]", "[.5]", "[+1]", "[tru]", "[nulll]",
      "{\"a\" 1}", "{a: 1}", "[1] 2", "[1", "\"open", "/* open", "/ x", "[\"\x01\"]", "[\"\\x\"]", "[\"\\u12\"]",
      "[\"\\ud800\"]", "[\"\\udc00\"]", "[\"\\ud800\\u0041\"]", "[\"\xC0\xAF\"]", "[\"\xED\xA0\x80\"]",
      "[\"\xF4\x90\x80\x80\"]", "[\"\xE2\x82\"]", "\xEF\xBB{}", "[1e400]", "[-1e400]",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Json out;
    engine::JsonTextError error;
    EXPECT_FALSE(engine::JsonText::Parse(text, out, error));
    EXPECT_FALSE(error.message.empty());
    EXPECT_TRUE(out.is_null());
    EXPECT_FALSE(Json::accept(text, true));
  }
  Json out;
  engine::JsonTextError error;
  // Kept out of the list above because the library accepts a repeated key. The error names the
  // line of the second "a", after three line breaks.
  EXPECT_FALSE(engine::JsonText::Parse("{\n\"a\": 1,\n\n\"a\": 2}", out, error));
  EXPECT_EQ(error.line, 4);
  EXPECT_EQ(error.message, "key \"a\" appears twice in one object");
  EXPECT_FALSE(engine::JsonText::Parse("[\n[\n1,\n]]", out, error));
  EXPECT_EQ(error.line, 4);
}

TEST(JsonText, NestingIsCappedAtTheDepthAsked) {
  Json out;
  engine::JsonTextError error;
  // Only arrays and objects count as levels: three arrays around a number fit in 3, while the {}
  // inside three arrays is a fourth.
  EXPECT_TRUE(engine::JsonText::Parse("[[[1]]]", out, error, 3));
  EXPECT_FALSE(engine::JsonText::Parse("[[[{}]]]", out, error, 3));
  EXPECT_EQ(error.message, "values nest deeper than 3 levels");
}

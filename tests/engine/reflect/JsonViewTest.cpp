/*
 * Covers both directions of the JSON helpers: reading through a view that tolerates missing or
 * mistyped members, and writing through handles into a document. The reading test runs lookups on
 * one small document and checks how each typed getter uses its fallback. The writing test builds
 * nested records and compares the result with the same text parsed by the library.
 */
#include "engine/reflect/JsonView.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using engine::Json;
using engine::JsonView;

// Level checks tell a field left out (its default applies) from one written
// as null or with another type, and never throw on a shape they did not expect.
TEST(JsonView, MissingMembersReadAsAbsentAndTakeTheFallback) {
  const Json j = Json::parse(R"({"n": 3, "f": 2.9, "z": null, "list": [{"a": true}], "s": "Burst"})");
  const JsonView v(j);

  struct Case {
    const char* what;
    JsonView view;
    bool absent;
    bool null;
  };
  // An absent view also reads as null, but a written null is not absent, so callers must ask
  // absent() to tell the two apart. Lookups chain through a wrong type without throwing.
  for (const Case& c : {Case{"present", v["n"], false, false}, Case{"null", v["z"], false, true},
                        Case{"missing key", v["nope"], true, true}, Case{"key of a number", v["n"]["x"], true, true},
                        Case{"index past the end", v["list"][1], true, true},
                        Case{"index of an object", v[size_t{0}], true, true}}) {
    EXPECT_EQ(c.view.absent(), c.absent) << c.what;
    EXPECT_EQ(c.view.IsNull(), c.null) << c.what;
  }

  EXPECT_EQ(v["n"].Integer(7), 3);
  EXPECT_EQ(v["nope"].Integer(7), 7);                // left out: the default
  EXPECT_EQ(v["z"].Integer(7), std::nullopt);        // written, but no integer
  EXPECT_EQ(v["f"].Integer(7), std::nullopt);
  EXPECT_EQ(v["f"].Number(7), 2);                    // cut toward zero
  // Unlike Integer, which yields nullopt for a wrong type, Number gives the fallback.
  EXPECT_EQ(v["s"].Number(7), 7);
  EXPECT_TRUE(v["list"][0]["a"].Bool(false));
  EXPECT_TRUE(v["n"].Bool(true));
  EXPECT_EQ(v["s"].String("Single"), "Burst");
  EXPECT_EQ(v["nope"].String("Single"), "Single");
  EXPECT_TRUE(v["nope"].empty());
  EXPECT_FALSE(v["list"].empty());
  EXPECT_EQ(v["list"].size(), 1u);
  EXPECT_TRUE(v["nope"].json().is_null());
  EXPECT_EQ(v["n"].Dump(), "3");
}

TEST(JsonOut, BuildsTheSameValueAsTheLibrary) {
  Json state = Json::object();
  engine::JsonOut list = engine::JsonOut(state)["pile"].MakeArray();
  for (int i = 0; i < 3; ++i) {
    // Each record is filled before the next Append, because growing the array can move its
    // elements and leave an older reference dangling.
    engine::JsonOut record = list.Append();
    if (i == 1)
      record["object"].SetNull();
    else
      record["object"].SetString(std::to_string(i));
    record["type"].Set(Json(i));
  }
  // An array that gets no elements must still appear as [] rather than be left out or null.
  engine::JsonOut(state)["empty"].MakeArray();
  EXPECT_EQ(state, Json::parse(R"({"pile": [{"object": "0", "type": 0}, {"object": null, "type": 1},
                                            {"object": "2", "type": 2}], "empty": []})"));
}

}  // namespace

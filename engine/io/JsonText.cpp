#include "engine/io/JsonText.h"

#include <algorithm>
#include <vector>

#include "engine/io/LineCountingIterator.h"
#include "engine/io/WorkCounter.h"

namespace engine {

namespace {

using Json = nlohmann::json;

std::string Shown(const std::string& token) {
  return token.size() <= 40 ? token : token.substr(0, 40) + "...";
}

// Builds the document as the parser reads it; refuses on the way.
class Builder final : public nlohmann::json_sax<Json> {
 public:
  Builder(Json& root, JsonTextError& error, const int& line, int maxDepth)
      : root_(root), error_(error), line_(line), maxDepth_(maxDepth) {}

  bool null() override { return Add(nullptr); }
  bool boolean(bool v) override { return Add(v); }
  bool number_integer(number_integer_t v) override { return Add(v); }
  bool number_unsigned(number_unsigned_t v) override { return Add(v); }
  bool number_float(number_float_t v, const string_t&) override { return Add(v); }
  bool string(string_t& v) override { return Add(std::move(v)); }
  bool binary(binary_t& v) override { return Add(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& key) override {
    auto& members = stack_.back()->get_ref<Json::object_t&>();
    WorkCounter::Add();
    auto [at, added] = members.try_emplace(std::move(key));  // one look-up finds a twice-written key and makes the slot
    if (!added) return Fail("key \"" + Shown(key) + "\" appears twice in one object");
    slot_ = &at->second;
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
    if (e.id == 406) return Fail("number out of range: " + Shown(token));
    std::string what = e.what();
    auto detail = what.find("syntax error");
    return Fail(detail == std::string::npos ? "syntax error" : what.substr(detail));
  }

 private:
  Json* Place(Json value) {
    WorkCounter::Add();
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *slot_ = std::move(value);
    return slot_;
  }
  bool Add(Json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(Json container) {
    if (static_cast<int>(stack_.size()) >= maxDepth_)
      return Fail("values nest deeper than " + std::to_string(maxDepth_) + " levels");
    stack_.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  bool Fail(std::string message) {
    if (error_.message.empty()) error_ = {line_, std::move(message)};
    return false;
  }

  Json& root_;
  JsonTextError& error_;
  const int& line_;
  int maxDepth_;
  std::vector<Json*> stack_;
  Json* slot_ = nullptr;
};

}  // namespace

bool JsonText::Parse(std::string_view text, Json& out, JsonTextError& error, int maxDepth) {
  error = {};
  out = nullptr;
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    error.message = "the file holds a NUL byte";
    return false;
  }
  int line = 1;
  Builder builder(out, error, line, maxDepth);
  LineCountingIterator begin{text.data(), &line}, end{text.data() + text.size(), &line};
  if (Json::sax_parse(begin, end, &builder, Json::input_format_t::json, true, true) && error.message.empty())
    return true;
  if (error.message.empty()) error = {line, "syntax error"};
  out = nullptr;
  return false;
}

}  // namespace engine

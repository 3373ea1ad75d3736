#include "engine/io/JsonText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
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

// The common case, a well-formed file, read straight from the text without
// the streaming parser's bookkeeping of every character (the token it keeps
// for messages, the position). It accepts exactly what the streaming parser
// accepts and makes the same values (integers, unsigned integers and
// doubles alike); it gives up at the first thing it does not take (a syntax
// error, a key twice, too deep, a number out of range, a byte-order mark),
// and the streaming parser then reads the text again and says what and where.
class QuickReader {
 public:
  QuickReader(std::string_view text, int maxDepth)
      : at_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

  bool Read(Json& out) { return Space() && Value(out, 0) && Space() && at_ == end_; }

 private:
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  bool Next(char c) const { return at_ < end_ && *at_ == c; }
  // Steps over c when it comes next.
  bool Take(char c) {
    if (!Next(c)) return false;
    ++at_;
    return true;
  }

  // Whitespace and comments: "//" to the end of the line, "/*" to "*/".
  bool Space() {
    while (at_ < end_) {
      const char c = *at_;
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
        continue;
      }
      if (c != '/') return true;
      if (end_ - at_ < 2) return false;
      if (at_[1] == '/') {
        at_ += 2;
        while (at_ < end_ && *at_ != '\n' && *at_ != '\r') ++at_;
      } else if (at_[1] == '*') {
        const std::string_view rest(at_ + 2, static_cast<size_t>(end_ - at_ - 2));
        const size_t close = rest.find("*/");
        if (close == std::string_view::npos) return false;
        at_ = rest.data() + close + 2;
      } else {
        return false;
      }
    }
    return true;
  }

  bool Value(Json& out, int depth) {
    if (at_ == end_) return false;
    WorkCounter::Add();
    switch (*at_) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return Literal("true", out, true);
      case 'f':
        return Literal("false", out, false);
      case 'n':
        return Literal("null", out, nullptr);
      default:
        return Number(out);
    }
  }

  template <class V>
  bool Literal(std::string_view word, Json& out, V value) {
    if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    out = value;
    return true;
  }

  bool Object(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++at_;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    if (!Space()) return false;
    if (Take('}')) return true;
    while (true) {
      std::string key;
      if (!Next('"') || !String(key)) return false;
      WorkCounter::Add();
      auto [slot, added] = members.try_emplace(std::move(key));
      if (!added || !Space() || !Take(':')) return false;
      if (!Space() || !Value(slot->second, depth) || !Space()) return false;
      if (Take('}')) return true;
      if (!Take(',') || !Space()) return false;
    }
  }

  // The items wait on a stack shared by every array being read, and the
  // array is made at its closing bracket at its exact size: no regrowing
  // (three allocations and two copies for a vector of three numbers).
  bool Array(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++at_;
    if (!Space()) return false;
    const size_t first = pending_.size();
    if (!Take(']')) {
      while (true) {
        Json item;  // not read into the stack itself: a nested array may regrow it
        if (!Value(item, depth) || !Space()) return false;
        pending_.push_back(std::move(item));
        if (Take(']')) break;
        if (!Take(',') || !Space()) return false;
      }
    }
    const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(first);
    out = Json::array_t(std::make_move_iterator(from), std::make_move_iterator(pending_.end()));
    pending_.erase(from, pending_.end());
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: a negative integer is a
  // signed one, another integer unsigned, past their range or with a
  // fraction or an exponent a double.
  bool Number(Json& out) {
    const char* start = at_;
    const bool negative = Take('-');
    if (!Take('0')) {
      if (at_ == end_ || *at_ < '1' || *at_ > '9') return false;
      while (at_ < end_ && Digit(*at_)) ++at_;
    }
    bool integer = true;
    if (Take('.')) {
      integer = false;
      if (at_ == end_ || !Digit(*at_)) return false;
      while (at_ < end_ && Digit(*at_)) ++at_;
    }
    if (Take('e') || Take('E')) {
      integer = false;
      if (Next('+') || Next('-')) ++at_;
      if (at_ == end_ || !Digit(*at_)) return false;
      while (at_ < end_ && Digit(*at_)) ++at_;
    }
    if (integer && negative) {
      int64_t v = 0;
      auto r = std::from_chars(start, at_, v);
      if (r.ec == std::errc() && r.ptr == at_) return out = v, true;
    } else if (integer) {
      uint64_t v = 0;
      auto r = std::from_chars(start, at_, v);
      if (r.ec == std::errc() && r.ptr == at_) return out = v, true;
    }
    double d = 0.0;
    auto r = std::from_chars(start, at_, d);
    if (r.ec != std::errc() || r.ptr != at_ || !std::isfinite(d)) return false;
    out = d;
    return true;
  }

  // Bytes a string holds as they are: printable ASCII but the quote and the backslash.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
  }();

  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (true) {
      const char* run = at_;
      while (at_ < end_ && kPlain[static_cast<unsigned char>(*at_)]) ++at_;
      out.append(run, static_cast<size_t>(at_ - run));
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (c < 0x20 || !Utf8(out)) {
        return false;
      }
    }
  }

  // One UTF-8 sequence of two to four bytes, as RFC 3629 allows them.
  bool Utf8(std::string& out) {
    const auto lead = static_cast<unsigned char>(*at_);
    unsigned char low = 0x80, high = 0xBF;
    int more = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - at_ <= more) return false;
    for (int i = 1; i <= more; ++i) {
      const auto c = static_cast<unsigned char>(at_[i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    out.append(at_, static_cast<size_t>(more + 1));
    at_ += more + 1;
    return true;
  }

  bool Hex4(unsigned& value) {
    if (end_ - at_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *at_++;
      const int digit = Digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return true;
  }

  bool Escape(std::string& out) {
    ++at_;  // the backslash
    if (at_ == end_) return false;
    const char c = *at_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned code = 0;
    if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {  // the first half of a pair
      unsigned second = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      if (!Hex4(second) || second < 0xDC00 || second > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  const char* at_;
  const char* end_;
  int maxDepth_;
  std::vector<Json> pending_;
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
  if (QuickReader(text, maxDepth).Read(out)) return true;
  out = nullptr;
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

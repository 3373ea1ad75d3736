/*
 * Finds line numbers by running a streaming parse over the text and comparing the path of each key
 * or array element with the wanted paths. A stack of frames holds the current path, one frame for
 * each open object or array. The iterators advance a line counter that the finder reads by
 * reference, so a match takes the count at that moment.
 */
#include "engine/level/JsonLines.h"

#include <cstddef>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/io/LineCountingIterator.h"
#include "engine/io/WorkCounter.h"

namespace engine {

namespace {

class LineFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  LineFinder(const std::vector<JsonPath>& paths, std::vector<int>& lines, const int& line)
      : lines_(lines), line_(line) {
    // A path may be asked for more than once, so each joined path keeps the list of result slots
    // it fills.
    for (size_t i = 0; i < paths.size(); ++i) wanted_[Join(paths[i])].push_back(i);
  }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // The container is itself an element of its parent, so it is counted before its own frame goes
    // on the stack. The index starts at -1, which makes the first element 0.
    Value();
    frames_.push_back({false, -1, {}});
    return true;
  }
  bool key(string_t& key) override {
    frames_.back().key = key;
    Record();
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Value();
    frames_.push_back({true, -1, {}});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Frame {
    bool array;
    long index;  // of the current array element
    std::string key;
  };

  static std::string Join(const JsonPath& path) {
    std::string out;
    // The separator keeps {"ab", "c"} and {"a", "bc"} apart. The path objects, 2, name matches the
    // key "name" in the third element of "objects".
    for (auto& part : path) out += part + '\x1f';
    return out;
  }
  // Array elements are found by their value; object members by their key.
  bool Value() {
    if (!frames_.empty() && frames_.back().array) {
      ++frames_.back().index;
      Record();
    }
    return true;
  }
  void Record() {
    WorkCounter::Add(frames_.size());
    std::string path;
    for (auto& f : frames_) path += (f.array ? std::to_string(f.index) : f.key) + '\x1f';
    auto it = wanted_.find(path);
    if (it == wanted_.end()) return;
    // The first match wins, so a repeated key reports its earliest line.
    for (size_t i : it->second)
      if (lines_[i] == 0) lines_[i] = line_;
  }

  std::unordered_map<std::string, std::vector<size_t>> wanted_;
  std::vector<Frame> frames_;
  std::vector<int>& lines_;
  const int& line_;
};

}  // namespace

std::vector<int> JsonLines::Find(std::string_view text, const std::vector<JsonPath>& paths) {
  std::vector<int> lines(paths.size(), 0);
  int line = 1;
  LineFinder finder(paths, lines, line);
  LineCountingIterator begin{text.data(), &line}, end{text.data() + text.size(), &line};
  // The result is ignored: a syntax error stops the scan, and lines found up to there are kept.
  // The last two arguments demand that the whole text be read and allow comments.
  nlohmann::json::sax_parse(begin, end, &finder, nlohmann::json::input_format_t::json, true, true);
  return lines;
}

}  // namespace engine

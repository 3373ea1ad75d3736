// JsonText: the one way data files become JSON. One pass over the text, in
// time linear in its size, that refuses what the plain parser lets through
// or dies on: a NUL byte (the parser took it for the end of the file, so a
// valid level followed by a NUL and garbage passed), a key written twice in
// one object (the last silently won), values nested deeper than a cap (code
// that walks values recursively would exhaust the stack), and numbers
// outside the range of a double (the parser threw an exception nothing
// caught). Comments are allowed. A refusal names the line.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonTextError {
  int line = 0;         // 1-based
  std::string message;  // "syntax error ...", "key \"speed\" appears twice in one object"
};

class JsonText {
 public:
  static constexpr int kMaxDepth = 128;

  // False with error set when the text is not acceptable JSON.
  static bool Parse(std::string_view text, nlohmann::json& out, JsonTextError& error, int maxDepth = kMaxDepth);
};

}  // namespace engine

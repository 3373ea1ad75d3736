// JsonLines: finds the line of a value in a JSON text from its path (object
// keys and array indices). Problems are rare, so the reader keeps no line
// table while it reads; it scans the text again only when it has problems.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using JsonPath = std::vector<std::string>;

class JsonLines {
 public:
  // The line (from 1) of each path's key or array element; 0 where not found.
  static std::vector<int> Find(std::string_view text, const std::vector<JsonPath>& paths);
};

}  // namespace engine

// LevelProblem: one thing wrong with a level, template or asset file, printed
// as one line that names the file, the line, the object, the component and
// the field:
//   content/levels/a.json:14: object "player", component "Mine", field "speed": expected a number
#pragma once
#include <string>
#include <vector>

namespace engine {

struct LevelProblem {
  std::string file;       // as shown to the user
  int line = 0;           // 0 when unknown
  std::string object;     // id, name or "#3"; empty for the file itself
  std::string component;  // registered type name
  std::string field;
  std::string message;

  std::string ToString() const;
  // Text from a file or the command line as it is shown in a message: in
  // double quotes, control characters escaped, cut short when very long.
  static std::string Quote(const std::string& text);
  // Names and quoted pieces longer than this are cut in messages.
  static constexpr size_t kShownLength = 120;
};

using LevelProblems = std::vector<LevelProblem>;

}  // namespace engine

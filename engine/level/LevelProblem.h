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
};

using LevelProblems = std::vector<LevelProblem>;

}  // namespace engine

#include "engine/level/LevelProblem.h"

namespace engine {

std::string LevelProblem::ToString() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": ";
  std::string where;
  auto add = [&where](const char* what, const std::string& name) {
    if (name.empty()) return;
    where += (where.empty() ? "" : ", ") + std::string(what) + " \"" + name + "\"";
  };
  add("object", object);
  add("component", component);
  add("field", field);
  if (!where.empty()) out += where + ": ";
  return out + message;
}

}  // namespace engine

#include "engine/level/LevelProblem.h"

#include <cstdio>

namespace engine {

// A name taken from a file may hold line breaks or terminal escapes; a
// problem stays one line and prints them as JSON-style escapes.
static std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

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
  return OneLine(out + message);
}

}  // namespace engine

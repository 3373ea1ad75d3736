#include "engine/assets/LevelProblem.h"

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

// Cuts text to at most `limit` bytes without splitting a UTF-8 character.
static std::string Shorten(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

// A message quotes names from the file ("no object with id \"...\""); a
// megabyte-long one is cut like the names in front of the message.
static std::string ShortenQuoted(const std::string& message) {
  std::string out;
  size_t start = 0;
  bool inside = false;
  for (size_t quote = message.find('"'); start <= message.size(); quote = message.find('"', start)) {
    size_t end = quote == std::string::npos ? message.size() : quote;
    std::string piece = message.substr(start, end - start);
    out += inside ? Shorten(piece, LevelProblem::kShownLength) : piece;
    if (quote == std::string::npos) break;
    out += '"';
    inside = !inside;
    start = quote + 1;
  }
  return out;
}

std::string LevelProblem::Quote(const std::string& text) { return "\"" + OneLine(Shorten(text, kShownLength)) + "\""; }

std::string LevelProblem::ToString() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": ";
  std::string where;
  auto add = [&where](const char* what, const std::string& name) {
    if (name.empty()) return;
    where += (where.empty() ? "" : ", ") + std::string(what) + " \"" + Shorten(name, kShownLength) + "\"";
  };
  add("object", object);
  add("component", component);
  add("field", field);
  if (!where.empty()) out += where + ": ";
  return OneLine(out + ShortenQuoted(message));
}

}  // namespace engine

/*
 * Turns relative asset paths into checked files and maps files back to relative or display names.
 * The constructor keeps two forms of the folder: folder_ for comparisons by spelling, and
 * canonical_ for comparisons after links are resolved. Resolve tests the text first and the file
 * system last, and signals refusal through an empty path plus an error text.
 */
#include "engine/assets/ContentRoot.h"

#include <algorithm>
#include <system_error>

#include "engine/assets/LevelProblem.h"

namespace engine {

namespace fs = std::filesystem;

ContentRoot::ContentRoot(fs::path folder) {
  std::error_code ec;
  folder_ = fs::absolute(folder, ec).lexically_normal();
  canonical_ = fs::weakly_canonical(folder_, ec);
  if (ec) canonical_ = folder_;
}

ContentRoot ContentRoot::Default() { return ContentRoot(fs::path(BOTFORGE_SOURCE_DIR) / "content"); }

ContentRoot ContentRoot::For(const fs::path& file) {
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec).lexically_normal();
  // Walks upward, so /p/content/levels/a.json gives /p/content. The root's parent is the root
  // itself, so without the break below the loop would never end.
  for (fs::path p = absolute.parent_path(); !p.empty(); p = p.parent_path()) {
    if (p.filename() == "content") return ContentRoot(p);
    if (p == p.root_path()) break;
  }
  return Default();
}

// Compares whole path components, not characters: /p/content2 is not inside /p/content, though its
// text starts the same way.
static bool IsInside(const fs::path& path, const fs::path& folder) {
  auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

fs::path ContentRoot::Resolve(std::string_view relative, std::string& error) const {
  std::string text(relative);
  if (text.empty()) {
    error = "empty path";
    return {};
  }
  if (text.find('\0') != std::string::npos || text.find('\\') != std::string::npos) {
    error = "path " + LevelProblem::Quote(text) + " has a character paths may not hold";
    return {};
  }
  fs::path path(text);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
    error = "absolute path " + LevelProblem::Quote(text) + " refused: paths are relative to content/";
    return {};
  }
  for (const auto& part : path)
    if (part == "..") {
      error = "path " + LevelProblem::Quote(text) + " leaves content/";
      return {};
    }
  fs::path full = (folder_ / path).lexically_normal();
  std::error_code ec;
  // weakly_canonical resolves the links in the part that exists, so a missing file still passes.
  // The result is compared with canonical_, since folder_ may itself contain a link.
  fs::path real = fs::weakly_canonical(full, ec);
  if (ec || !IsInside(real, canonical_)) {
    error = "path " + LevelProblem::Quote(text) + " leaves content/";
    return {};
  }
  // Returns the unresolved path, which keeps the spelling that Contains and Relative compare with
  // folder_.
  return full;
}

bool ContentRoot::Contains(const fs::path& file) const {
  std::error_code ec;
  return !folder_.empty() && IsInside(fs::absolute(file, ec).lexically_normal(), folder_);
}

std::string ContentRoot::Relative(const fs::path& file) const {
  fs::path normal = fs::absolute(file).lexically_normal();
  if (!IsInside(normal, folder_)) return file.generic_string();
  return normal.lexically_relative(folder_).generic_string();
}

std::string ContentRoot::Display(const fs::path& file) {
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec).lexically_normal();
  fs::path relative = absolute.lexically_relative(fs::current_path(ec));
  if (!relative.empty() && relative.begin()->string() != "..") return relative.generic_string();
  return absolute.generic_string();
}

}  // namespace engine

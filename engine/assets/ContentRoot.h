// ContentRoot: the folder every level, template and asset path must stay in.
// Paths are written relative to it; absolute paths, ".." and symbolic links
// that lead outside are refused, so a level file can never make the game read
// anything else on the machine.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class ContentRoot {
 public:
  ContentRoot() = default;
  explicit ContentRoot(std::filesystem::path folder);

  // The project's content/ folder.
  static ContentRoot Default();
  // The nearest ancestor folder of file named "content", else Default().
  static ContentRoot For(const std::filesystem::path& file);

  const std::filesystem::path& folder() const { return folder_; }

  // The checked file for a path relative to the folder. On refusal returns
  // an empty path and sets error ("path \"../x\" leaves content/").
  std::filesystem::path Resolve(std::string_view relative, std::string& error) const;
  // A file's path relative to the folder, with '/' separators ("levels/a.json");
  // the path as given if it is outside.
  std::string Relative(const std::filesystem::path& file) const;
  // Whether the file lies inside the folder (by its path, links unresolved).
  bool Contains(const std::filesystem::path& file) const;
  // How a file is named in messages: relative to the working directory when
  // that is shorter, else absolute.
  static std::string Display(const std::filesystem::path& file);

 private:
  std::filesystem::path folder_;     // as given, made absolute
  std::filesystem::path canonical_;  // symbolic links resolved
};

}  // namespace engine

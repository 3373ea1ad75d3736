// AssetLibrary: loads assets (materials, meshes, sprites, sounds, animation
// graphs, templates) from content/ by kind, once each, and shares them.
//
// A kind registers a loader once, in its own source file, like a component:
//
//   static std::shared_ptr<const Material> LoadMaterial(const engine::AssetSource& source);
//   BOTFORGE_REGISTER_ASSET_KIND(Material, "material", "materials", {".json"}, LoadMaterial);
//
// Fields of type std::shared_ptr<const T> then read an asset of T's kind from
// a level, and code asks for one by name:
//
//   auto line = engine::AssetLibrary::Instance().Load<Material>("LineMat");
//
// A reference is a bare name (no '/' and no '.'), looked up as
// <folder>/<name><extension> for each extension in order; a path relative to
// content/ ("sprites/ui/panel.png"), which may name a part inside the file
// after '#' ("models/soldier.glb#Head"); or an inline JSON object given to the
// loader as the asset's description (procedural meshes). Paths never leave
// content/ (see ContentRoot).
//
// Loaders run on the level-loading thread: they read and decode files and
// must not touch the GPU or the audio device (upload on first use instead).
// They report a bad file by throwing AssetError with a short message; the
// level loader adds the file and the field that named the asset.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetTypeKey.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/Json.h"
#include "engine/assets/LevelProblem.h"

namespace engine {

class AssetLibrary;

struct AssetError : std::runtime_error {
  explicit AssetError(const std::string& message, LevelProblems nested = {})
      : std::runtime_error(message), problems(std::move(nested)) {}
  // Problems found inside the asset's own file (a template's objects, say).
  LevelProblems problems;
};

// What a loader is given.
struct AssetSource {
  std::string name;            // the reference as written; empty for inline assets
  std::filesystem::path path;  // the checked file; empty for inline and built-in assets
  // What follows '#' in "models/soldier.glb#Head": a part inside the file.
  std::string fragment;
  // The inline object, or the parsed file for .json files; null otherwise.
  const Json* json = nullptr;
  const ContentRoot* content = nullptr;
  AssetLibrary* library = nullptr;  // to load the assets this one names
  uintmax_t maxBytes = 0;           // the kind's size cap, checked before reading

  std::vector<uint8_t> ReadBytes() const;  // throws AssetError
  std::string ReadText() const;            // throws AssetError
  Json ParseJson() const;                  // the file as JSON; throws AssetError naming the line
  // The file as shown in messages ("content/materials/LineMat.json").
  std::string DisplayName() const;
};

class AssetLibrary {
 public:
  using Loader = std::function<std::shared_ptr<const void>(const AssetSource&)>;

  struct Kind {
    std::string name;                     // "material"
    std::string folder;                   // "materials": where bare names are found
    std::vector<std::string> extensions;  // ".json" files are parsed for the loader
    const void* typeKey = nullptr;        // AssetTypeKey<T>()
    Loader load;
    // Bare names with no file go to the loader with an empty path (built-in
    // shapes such as the mesh "box") instead of being a missing asset.
    bool builtinNames = false;
    // .json files are parsed for the loader, unless it reads them itself.
    bool parseJson = true;
    // Larger files are refused before a byte is read.
    uintmax_t maxBytes = kDefaultMaxBytes;
  };
  static constexpr uintmax_t kDefaultMaxBytes = 64u << 20;

  static AssetLibrary& Instance();
  AssetLibrary();
  ~AssetLibrary();

  template <class T>
  void RegisterKind(std::string name, std::string folder, std::vector<std::string> extensions,
                    std::function<std::shared_ptr<const T>(const AssetSource&)> load, bool builtinNames = false) {
    Kind kind{std::move(name), std::move(folder), std::move(extensions), AssetTypeKey<T>(),
              [load = std::move(load)](const AssetSource& s) -> std::shared_ptr<const void> { return load(s); },
              builtinNames};
    AddKind(std::move(kind));
  }
  void AddKind(Kind kind);
  const Kind* FindKind(std::string_view name) const;
  const Kind* FindKind(const void* typeKey) const;

  // Loads (or returns the shared copy of) the asset a reference names,
  // under the library's content folder or the one given. Throws AssetError.
  template <class T>
  std::shared_ptr<const T> Load(const Json& reference) {
    return Load<T>(reference, content());
  }
  template <class T>
  std::shared_ptr<const T> Load(const Json& reference, const ContentRoot& root) {
    return std::static_pointer_cast<const T>(Load(RequireKind(AssetTypeKey<T>()), reference, root));
  }
  // For assets shared as mutable instances (materials).
  template <class T>
  std::shared_ptr<T> LoadShared(const Json& reference) {
    return std::const_pointer_cast<T>(Load<T>(reference));
  }
  std::shared_ptr<const void> Load(const Kind& kind, const Json& reference, const ContentRoot& content);
  // The asset a name or path refers to, or null with the reason in error
  // (for code that names an asset and carries on without it).
  template <class T>
  std::shared_ptr<const T> TryLoad(const std::string& reference, std::string& error) {
    return std::static_pointer_cast<const T>(TryLoad(AssetTypeKey<T>(), reference, error));
  }
  std::shared_ptr<const void> TryLoad(const void* typeKey, const std::string& reference, std::string& error);

  // The reference an asset was loaded by, for dumps (null if not from here).
  Json ReferenceOf(const void* asset) const;

  ContentRoot content() const;
  void SetContent(ContentRoot content);
  // Forgets every shared asset (they live on while something holds them).
  void Clear();

 private:
  struct Entry;
  struct Caches;
  const Kind& RequireKind(const void* typeKey) const;
  std::filesystem::path FindFile(const Kind& kind, const std::string& reference, const ContentRoot& content) const;
  std::shared_ptr<const void> LoadFile(const Kind& kind, const std::string& reference,
                                       const std::filesystem::path& file, const std::string& fragment,
                                       const ContentRoot& content, std::string& key);

  mutable std::recursive_mutex mutex_;
  std::deque<Kind> kinds_;  // stable addresses: FindKind hands out pointers
  std::unique_ptr<Caches> caches_;
  ContentRoot content_;
  bool contentSet_ = false;
};

namespace detail {
template <class T>
bool RegisterAssetKind(const char* name, const char* folder, std::vector<std::string> extensions,
                       std::function<std::shared_ptr<const T>(const AssetSource&)> load, bool builtinNames = false) {
  AssetLibrary::Instance().RegisterKind<T>(name, folder, std::move(extensions), std::move(load), builtinNames);
  return true;
}
}  // namespace detail

// BOTFORGE_REGISTER_ASSET_KIND(Type, "kind", "folder", {".ext", ...}, loader [, builtinNames])
#define BOTFORGE_REGISTER_ASSET_KIND(Type, name, folder, extensions, ...)                                  \
  [[maybe_unused]] static const bool botforge_asset_kind_##Type = ::engine::detail::RegisterAssetKind<Type>( \
      name, folder, std::vector<std::string> extensions, __VA_ARGS__)

}  // namespace engine

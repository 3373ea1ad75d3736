/*
 * Turns asset references into shared, cached objects. Load first tries a memo of the reference
 * text, then FindFile picks the file and LoadFile looks it up by canonical path, calling the
 * kind's loader only on a miss. A single recursive mutex guards the kinds, the caches and the
 * content root; it is held while a loader runs, so a loader can load further assets on the same
 * thread while other threads wait. Failures are thrown as AssetError and leave nothing cached.
 */
#include "engine/assets/AssetLibrary.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/BoundedFile.h"
#include "engine/io/JsonText.h"

namespace engine {

struct AssetLibrary::Entry {
  std::shared_ptr<const void> asset;
  Json reference;
};

struct AssetLibrary::Caches {
  // Two spellings of one file share an entry. Built-in assets use the name instead of a file, as
  // in "mesh:box", and inline ones the kind, '#' and the object's text.
  std::map<std::string, Entry> cache;  // kind + canonical file
  // Reference as written (kind, content folder, text) -> cache key: spares
  // the file-system look-ups when a level names one asset thousands of times.
  std::map<std::string, std::string, std::less<>> resolved;
  // Keyed by address, which is sound because the cache keeps each asset alive and its address
  // cannot be reused meanwhile.
  std::map<const void*, Json> references;
  std::set<std::string> loading;  // files being loaded, to refuse cycles
};

AssetLibrary::AssetLibrary() : caches_(std::make_unique<Caches>()) {}
AssetLibrary::~AssetLibrary() = default;

namespace fs = std::filesystem;

namespace {

// Runs a kind's loader; any failure reads as an asset error naming what was loaded.
std::shared_ptr<const void> RunLoader(const AssetLibrary::Kind& kind, const AssetSource& source,
                                      const std::string& errorPrefix, const std::string& nothingSuffix) {
  std::shared_ptr<const void> asset;
  // AssetError has to be caught first, as it is a std::exception too. Passing it on untouched
  // keeps its list of nested problems, which wrapping would lose.
  try {
    asset = kind.load(source);
  } catch (const AssetError&) {
    throw;
  } catch (const std::exception& e) {
    throw AssetError(errorPrefix + e.what());
  }
  if (!asset) throw AssetError("the " + kind.name + " loader made nothing" + nothingSuffix);
  return asset;
}

}  // namespace

// The string is only a byte container here; nothing is decoded.
std::vector<uint8_t> AssetSource::ReadBytes() const {
  std::string text = ReadText();
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string AssetSource::ReadText() const {
  std::string text, error;
  // A cap of 0 means the default, 64 << 20 or 67108864 bytes.
  if (!BoundedFile::Read(path, maxBytes ? maxBytes : AssetLibrary::kDefaultMaxBytes, text, error))
    throw AssetError(DisplayName() + ": " + error);
  return text;
}

Json AssetSource::ParseJson() const {
  std::string text = ReadText();
  Json json;
  JsonTextError error;
  if (!JsonText::Parse(text, json, error))
    throw AssetError(DisplayName() + ":" + std::to_string(error.line) + ": " + error.message);
  return json;
}

std::string AssetSource::DisplayName() const { return path.empty() ? name : ContentRoot::Display(path); }

// Built on first use, so kinds registered by static initialisers in other source files find it
// ready whatever order those run in.
AssetLibrary& AssetLibrary::Instance() {
  static AssetLibrary library;
  return library;
}

void AssetLibrary::AddKind(Kind kind) {
  std::lock_guard lock(mutex_);
  // Both the name and the type must be unique, since each is a lookup key of its own. A clash
  // stops the program instead of letting one kind hide the other.
  for (auto& k : kinds_)
    if (k.name == kind.name || k.typeKey == kind.typeKey) {
      std::fprintf(stderr, "engine: asset kind %s registered twice\n", kind.name.c_str());
      std::abort();
    }
  kinds_.push_back(std::move(kind));
}

const AssetLibrary::Kind* AssetLibrary::FindKind(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (auto& k : kinds_)
    if (k.name == name) return &k;
  return nullptr;
}

const AssetLibrary::Kind* AssetLibrary::FindKind(const void* typeKey) const {
  std::lock_guard lock(mutex_);
  for (auto& k : kinds_)
    if (k.typeKey == typeKey) return &k;
  return nullptr;
}

// Turns any standard exception into null plus its message. On success error is left as it was.
std::shared_ptr<const void> AssetLibrary::TryLoad(const void* typeKey, const std::string& reference,
                                                  std::string& error) {
  try {
    return Load(RequireKind(typeKey), Json(reference), content());
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

const AssetLibrary::Kind& AssetLibrary::RequireKind(const void* typeKey) const {
  const Kind* kind = FindKind(typeKey);
  if (!kind) throw AssetError("no asset kind is registered for this type");
  return *kind;
}

static bool IsBareName(const std::string& reference) {
  return reference.find('/') == std::string::npos && reference.find('.') == std::string::npos;
}

// Returns the file to load, or an empty path for a built-in name that has no file. Other outcomes
// throw.
fs::path AssetLibrary::FindFile(const Kind& kind, const std::string& reference, const ContentRoot& content) const {
  std::string error;
  if (IsBareName(reference)) {
    // The first extension with an existing file wins, so their order is a priority.
    for (auto& ext : kind.extensions) {
      fs::path file = content.Resolve(kind.folder + "/" + reference + ext, error);
      // A link that leads out of content/ is refused as such, not taken for a missing file.
      if (file.empty() && !error.empty()) throw AssetError(kind.name + " \"" + reference + "\": " + error);
      if (!file.empty() && fs::is_regular_file(file)) return file;
    }
    if (kind.builtinNames) return {};
    // The message names only the first extension as the expected file.
    std::string expected = kind.extensions.empty() ? "" : kind.extensions.front();
    throw AssetError("missing " + kind.name + " \"" + reference + "\" (no content/" + kind.folder + "/" + reference +
                     expected + ")");
  }
  // A path is taken from the content root itself, without the kind's folder.
  fs::path file = content.Resolve(reference, error);
  if (file.empty()) throw AssetError(error);
  std::string ext = file.extension().string();
  // A kind with no extensions accepts any file. The comparison is case-sensitive: ".PNG" does not
  // match ".png".
  if (!kind.extensions.empty() &&
      std::find(kind.extensions.begin(), kind.extensions.end(), ext) == kind.extensions.end()) {
    std::string choices;
    for (auto& e : kind.extensions) choices += (choices.empty() ? "" : " or ") + e;
    throw AssetError(kind.name + " \"" + reference + "\" must be a " + choices + " file");
  }
  if (!fs::is_regular_file(file)) throw AssetError("missing " + kind.name + " \"" + reference + "\"");
  return file;
}

std::shared_ptr<const void> AssetLibrary::Load(const Kind& kind, const Json& reference, const ContentRoot& content) {
  std::lock_guard lock(mutex_);
  if (reference.is_object()) {
    // Inline objects are matched by their text, so a level that repeats the same description gets
    // one shared asset.
    std::string key = kind.name + "#" + reference.dump();
    if (auto it = caches_->cache.find(key); it != caches_->cache.end()) return it->second.asset;
    AssetSource source{"", {}, "", &reference, &content, this, kind.maxBytes};
    auto asset = RunLoader(kind, source, "inline " + kind.name + ": ", "");
    caches_->cache[key] = {asset, reference};
    caches_->references[asset.get()] = reference;
    return asset;
  }
  if (!reference.is_string()) throw AssetError("expected a " + kind.name + " name or path");
  const std::string& name = reference.get_ref<const std::string&>();
  // The content folder is included because the same text can mean another file under another root.
  // The separator keeps the parts from running together: "ab" and "c" must not equal "a" and "bc".
  std::string memo = kind.name + '\x1f' + content.folder().native() + '\x1f' + name;
  if (auto it = caches_->resolved.find(memo); it != caches_->resolved.end())
    if (auto cached = caches_->cache.find(it->second); cached != caches_->cache.end()) return cached->second.asset;
  // "file#part": the file is found as usual; the loader picks the part.
  const size_t hash = IsBareName(name) ? std::string::npos : name.find('#');
  // For "models/soldier.glb#Head" the '#' is at index 18, giving the file "models/soldier.glb" and
  // the fragment "Head". In a bare name '#' is an ordinary character and the whole text is the
  // name.
  const std::string fileName = name.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? "" : name.substr(hash + 1);
  fs::path file = FindFile(kind, fileName, content);
  std::string key;
  auto asset = LoadFile(kind, fileName, file, fragment, content, key);
  // Reached only after success, so a reference that failed is tried again in full next time.
  caches_->resolved[memo] = key;
  return asset;
}

// Hands the cache key back through key for the caller's memo. An empty file means a built-in
// asset.
std::shared_ptr<const void> AssetLibrary::LoadFile(const Kind& kind, const std::string& reference,
                                                   const fs::path& file, const std::string& fragment,
                                                   const ContentRoot& content, std::string& key) {
  std::error_code ec;
  key = kind.name + ":" + (file.empty() ? reference : fs::weakly_canonical(file, ec).string());
  // Each part of a file is an asset of its own, loaded and cached separately.
  if (!fragment.empty()) key += "#" + fragment;
  if (auto it = caches_->cache.find(key); it != caches_->cache.end()) return it->second.asset;
  // The lock keeps other threads out, so a mark found here was set further up this same call
  // chain: A loads B, which asks for A again. Without this check the recursion would not end.
  if (caches_->loading.count(key)) throw AssetError(kind.name + " \"" + reference + "\" includes itself");
  caches_->loading.insert(key);
  // Clears the mark on exceptions too; otherwise a file that failed once would be reported as
  // including itself on the next try. It refers to key, which must not change before the return.
  struct Unmark {
    std::set<std::string>& set;
    const std::string& key;
    ~Unmark() { set.erase(key); }
  } unmark{caches_->loading, key};

  AssetSource source{reference, file, fragment, nullptr, &content, this, kind.maxBytes};
  // Has to outlive the loader call, because source only points to it.
  Json parsed;
  if (file.extension() == ".json" && kind.parseJson) {
    parsed = source.ParseJson();
    source.json = &parsed;
  }
  auto asset = RunLoader(kind, source, source.DisplayName() + ": ", " of \"" + reference + "\"");
  Json written = file.empty() ? Json(reference) : Json(content.Relative(file));
  // A bare name stays bare and a path is stored relative to the content root, so a dump holds no
  // absolute paths. A fragment is added back in either case.
  if (IsBareName(reference)) written = reference;
  if (!fragment.empty()) written = written.get<std::string>() + "#" + fragment;
  caches_->cache[key] = {asset, written};
  // One address has one reference, so if a loader returns the same object for two keys the later
  // one is reported.
  caches_->references[asset.get()] = written;
  return asset;
}

Json AssetLibrary::ReferenceOf(const void* asset) const {
  std::lock_guard lock(mutex_);
  auto it = caches_->references.find(asset);
  return it == caches_->references.end() ? Json(nullptr) : it->second;
}

// Returns a copy taken under the lock, which stays usable if another thread then sets a new root.
ContentRoot AssetLibrary::content() const {
  std::lock_guard lock(mutex_);
  return contentSet_ ? content_ : ContentRoot::Default();
}

// The caches can stay: memo keys include the content folder, so names are looked up afresh under
// the new root.
void AssetLibrary::SetContent(ContentRoot root) {
  std::lock_guard lock(mutex_);
  content_ = std::move(root);
  contentSet_ = true;
}

// The references must go along with the cache: once assets can be freed, a new object at an old
// address would be given the wrong reference. The loading marks stay, as they belong to loads
// still in progress, which remove them themselves.
void AssetLibrary::Clear() {
  std::lock_guard lock(mutex_);
  caches_->cache.clear();
  caches_->resolved.clear();
  caches_->references.clear();
}

}  // namespace engine

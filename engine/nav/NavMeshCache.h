// NavMeshCache: finished nav mesh data kept by the exact input that made it
// (the Recast configuration, which holds the settings and the build's own
// constants, and every triangle of the solid geometry), so that a level
// loaded again, or a level whose geometry did not change since the last run,
// is not voxelised again.
//
// Two places: in memory for the process (a level reload, the next play of a
// campaign), and one file per input in a cache folder across runs. A hit is
// only ever the same input: the whole input is stored with the data and
// compared byte for byte, so a changed level (a moved volume, another cell
// size) misses and builds afresh. A file that is short, too large, of
// another format or Detour version, whose checksum fails or whose tile does
// not add up is ignored (and replaced by the next build).
//
// The folder is BOTFORGE_CACHE_DIR when set (empty: no files at all), else
// $XDG_CACHE_HOME/botforge/navmesh, else ~/.cache/botforge/navmesh. File
// names are the input's hash in hex, never anything read from a level.
#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class NavMeshCache {
 public:
  using Bytes = std::vector<unsigned char>;

  static NavMeshCache& Instance();

  // The tile data built from input, from memory or from the folder.
  bool Find(const std::string& input, Bytes& data);
  void Store(const std::string& input, const Bytes& data);

  // Where files go; empty when none are written.
  std::filesystem::path folder() const;
  void SetFolder(std::filesystem::path folder);
  // Forgets what memory holds (files stay).
  void Clear();

  static std::filesystem::path DefaultFolder();
  static uint64_t Hash(const void* bytes, size_t size, uint64_t seed = 14695981039346656037ull);
  std::filesystem::path FileFor(const std::string& input) const;

  // Meshes kept in memory at most (a campaign's levels, and some).
  static constexpr size_t kMemoryEntries = 16;
  // A cache file larger than this is not read.
  static constexpr uintmax_t kMaxFileBytes = 64u << 20;

 private:
  struct Entry {
    std::string input;
    Bytes data;
  };
  NavMeshCache();
  bool ReadFile(const std::string& input, Bytes& data) const;
  void WriteFile(const std::string& input, const Bytes& data) const;
  void Remember(const std::string& input, const Bytes& data);

  mutable std::mutex mutex_;
  std::vector<Entry> memory_;  // oldest first
  std::filesystem::path folder_;
};

}  // namespace engine

/*
 * Looks a tile up by its whole input string, first in a list in memory and then in one file per
 * input; a tile found on disk is copied into memory for the next lookup. Storing goes to both
 * places. The hash picks the file name, but the stored input decides a hit, so two inputs of one
 * hash cost a miss and not a wrong tile. Disk trouble stays silent: a failed read counts as a
 * miss, and a failed write leaves the memory entry in place. The mutex guards the list and the
 * folder path and is not held during file access.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourNavMesh.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/io/BoundedFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'B', 'F', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;

// The file: magic, format, Detour's data version, the two sizes, a checksum
// of input and data, then the input and the data.
struct FileHeader {
  // The struct is copied to and from the file as raw memory, so the order, sizes and byte order of
  // its fields are part of the format that kFormat stands for.
  char magic[8];
  uint32_t format;
  uint32_t detourVersion;
  uint64_t inputBytes;
  uint64_t dataBytes;
  uint64_t checksum;
};

uint64_t Checksum(const std::string& input, const NavMeshCache::Bytes& data) {
  // The input's hash seeds the data's hash, so one number covers both.
  return NavMeshCache::Hash(data.data(), data.size(), NavMeshCache::Hash(input.data(), input.size()));
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// Detour trusts a tile's counts when it lays the tile out; a tile whose
// parts do not add up to its size would be read past its end.
bool TileAddsUp(const NavMeshCache::Bytes& data) {
  if (data.size() < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  // The counts are signed; a negative one cast to size_t would wrap the sum below.
  for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                h.bvNodeCount, h.offMeshConCount})
    if (n < 0) return false;
  auto count = [](int n) { return static_cast<size_t>(n); };
  // The parts in Detour's tile layout, each padded to 4 bytes. The match is exact, so surplus
  // bytes are refused as well as missing ones.
  const size_t expected = Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * count(h.vertCount)) +
                          Align4(sizeof(dtPoly) * count(h.polyCount)) + Align4(sizeof(dtLink) * count(h.maxLinkCount)) +
                          Align4(sizeof(dtPolyDetail) * count(h.detailMeshCount)) +
                          Align4(sizeof(float) * 3 * count(h.detailVertCount)) + Align4(4 * count(h.detailTriCount)) +
                          Align4(sizeof(dtBVNode) * count(h.bvNodeCount)) +
                          Align4(sizeof(dtOffMeshConnection) * count(h.offMeshConCount));
  return expected == data.size();
}

}  // namespace

NavMeshCache& NavMeshCache::Instance() {
  static NavMeshCache cache;
  return cache;
}

NavMeshCache::NavMeshCache() : folder_(DefaultFolder()) {}

fs::path NavMeshCache::DefaultFolder() {
  if (const char* own = std::getenv("BOTFORGE_CACHE_DIR")) return *own ? fs::path(own) / "navmesh" : fs::path();
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative path would depend on the working directory, so it counts as not set.
  if (xdg && *xdg == '/') return fs::path(xdg) / "botforge" / "navmesh";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return fs::path(home) / ".cache" / "botforge" / "navmesh";
  return {};
}

uint64_t NavMeshCache::Hash(const void* bytes, size_t size, uint64_t seed) {
  // FNV-1a over 8-byte words, then the tail: enough to tell damage, not a defence.
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint64_t h = seed;
  size_t i = 0;
  // 20 bytes go in as two words and four single bytes.
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * 1099511628211ull;
    // Multiplying carries changes upwards only; the shift brings high bits back down.
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

fs::path NavMeshCache::folder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

void NavMeshCache::SetFolder(fs::path folder) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
}

void NavMeshCache::Clear() {
  std::lock_guard lock(mutex_);
  memory_.clear();
}

fs::path NavMeshCache::FileFor(const std::string& input) const {
  static constexpr char kHex[] = "0123456789abcdef";
  uint64_t h = Hash(input.data(), input.size());
  std::string name(16, '0');
  // Filled from the last digit back, four bits at a time; leading zeros stay, so names have one
  // length.
  for (int i = 15; i >= 0; --i, h >>= 4) name[static_cast<size_t>(i)] = kHex[h & 15];
  return folder() / (name + ".navmesh");
}

bool NavMeshCache::Find(const std::string& input, Bytes& data) {
  {
    std::lock_guard lock(mutex_);
    for (const Entry& e : memory_)
      if (e.input == input) {
        data = e.data;
        return true;
      }
  }
  if (!ReadFile(input, data)) return false;
  Remember(input, data);
  return true;
}

void NavMeshCache::Store(const std::string& input, const Bytes& data) {
  Remember(input, data);
  WriteFile(input, data);
}

void NavMeshCache::Remember(const std::string& input, const Bytes& data) {
  std::lock_guard lock(mutex_);
  // The oldest entry makes room. A hit in Find does not renew an entry's age.
  if (memory_.size() >= kMemoryEntries) memory_.erase(memory_.begin());
  memory_.push_back({input, data});
}

bool NavMeshCache::ReadFile(const std::string& input, Bytes& data) const {
  if (folder().empty()) return false;
  std::string text, error;
  if (!BoundedFile::Read(FileFor(input), kMaxFileBytes, text, error) || text.size() < sizeof(FileHeader)) return false;
  FileHeader h;
  std::memcpy(&h, text.data(), sizeof h);
  const uint64_t body = text.size() - sizeof h;
  // dataBytes is held against body before it is subtracted, so the difference cannot wrap. With a
  // body of 100, 60 of input and 40 of data pass, and 101 of data is refused.
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat || h.detourVersion != DT_NAVMESH_VERSION ||
      h.inputBytes != input.size() || h.dataBytes > body || h.inputBytes != body - h.dataBytes)
    return false;
  const char* at = text.data() + sizeof h;
  if (std::memcmp(at, input.data(), input.size()) != 0) return false;  // another input of the same hash
  Bytes found(at + input.size(), at + input.size() + h.dataBytes);
  if (Checksum(input, found) != h.checksum || !TileAddsUp(found)) return false;
  // Assigned last, so a refused file leaves the caller's data as it was.
  data = std::move(found);
  return true;
}

// Written under a name of its own, then renamed over the cache file: a run
// that reads the file at the same time sees the old file or the whole new one.
void NavMeshCache::WriteFile(const std::string& input, const Bytes& data) const {
  const fs::path file = FileFor(input);
  // Without a folder FileFor returns a bare file name, whose parent is empty: files are off.
  if (file.parent_path().empty()) return;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return;
  static std::atomic<unsigned> serial{0};
  // The process id keeps two runs apart, the serial two writes within one run.
  const fs::path part = file.parent_path() / (file.filename().string() + "." + std::to_string(::getpid()) + "." +
                                             std::to_string(serial++) + ".part");
  FileHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = kFormat;
  h.detourVersion = DT_NAVMESH_VERSION;
  h.inputBytes = input.size();
  h.dataBytes = data.size();
  h.checksum = Checksum(input, data);
  {
    // The stream's scope ends before the rename, so the file is closed by then.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) {
      out.close();
      fs::remove(part, ec);
      return;
    }
  }
  fs::rename(part, file, ec);
  if (ec) fs::remove(part, ec);
}

}  // namespace engine

#include "engine/scene/SmallBlockPool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <utility>

namespace engine {

#ifdef BOTFORGE_SMALL_BLOCKS_FROM_HEAP  // see the header

void* AllocateSmallBlock(std::size_t size) { return ::operator new(size); }
void FreeSmallBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

// 16-byte steps up to 256 bytes, then 64, 256 and 512-byte steps up to 1, 4
// and 8 KiB: past 256 bytes a block wastes at most a fifth of itself. (An
// effect with its random engine is about 5 KiB.)
struct Tier {
  std::size_t upTo, step;
};
constexpr std::array<Tier, 4> kTiers{{{256, 16}, {1024, 64}, {4096, 256}, {8192, 512}}};
constexpr std::size_t kSlabBytes = 16 * 1024;
constexpr std::size_t kMinBlocksPerSlab = 32;

constexpr std::size_t ClassesUpTo(std::size_t tier) {
  std::size_t classes = 0;
  for (std::size_t t = 0, from = 0; t < tier; from = kTiers[t].upTo, ++t) classes += (kTiers[t].upTo - from) / kTiers[t].step;
  return classes;
}
constexpr std::size_t kClasses = ClassesUpTo(kTiers.size());

constexpr std::size_t ClassOf(std::size_t size) {
  std::size_t t = 0;
  while (size > kTiers[t].upTo) ++t;
  const std::size_t from = t == 0 ? 0 : kTiers[t - 1].upTo;
  return ClassesUpTo(t) + (size == 0 ? 0 : (size - from - 1) / kTiers[t].step);
}

constexpr std::size_t ClassBytes(std::size_t c) {
  std::size_t t = 0;
  while (c >= ClassesUpTo(t + 1)) ++t;
  const std::size_t from = t == 0 ? 0 : kTiers[t - 1].upTo;
  return from + (c - ClassesUpTo(t) + 1) * kTiers[t].step;
}

static_assert(kTiers.back().upTo == kSmallBlockMaxBytes && ClassOf(kSmallBlockMaxBytes) == kClasses - 1);
static_assert(ClassBytes(ClassOf(1)) == 16 && ClassBytes(ClassOf(256)) == 256 && ClassBytes(ClassOf(257)) == 320);
static_assert(ClassBytes(ClassOf(1025)) == 1280 && ClassBytes(ClassOf(5000)) == 5120 && ClassBytes(kClasses - 1) == 8192);

struct FreeBlock {
  FreeBlock* next;
};

// A thread's blocks. Zero-initialised and trivially destructible, so that
// using it costs no guard; a thread's exit hands its blocks to the depot.
struct Pool {
  std::array<FreeBlock*, kClasses> free;
  std::array<std::byte*, kClasses> carve;  // the unused end of the class's newest slab
  std::array<std::byte*, kClasses> carveEnd;
};

thread_local Pool pool;

// Blocks of threads that ended (a level read on a helper thread), for the
// next thread short of a class. Never destroyed: threads may end after the
// program's statics are gone.
struct Depot {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
};

Depot& TheDepot() {
  static Depot* depot = new Depot;
  return *depot;
}

void HandToDepot() {
  Depot& depot = TheDepot();
  std::lock_guard lock(depot.mutex);
  for (std::size_t c = 0; c < kClasses; ++c) {
    for (; pool.carve[c] != pool.carveEnd[c]; pool.carve[c] += ClassBytes(c)) {
      auto* block = reinterpret_cast<FreeBlock*>(pool.carve[c]);
      block->next = pool.free[c];
      pool.free[c] = block;
    }
    while (FreeBlock* block = pool.free[c]) {
      pool.free[c] = block->next;
      block->next = depot.free[c];
      depot.free[c] = block;
    }
  }
}

struct HandOverAtExit {
  ~HandOverAtExit() { HandToDepot(); }
};
thread_local HandOverAtExit handOver;

// The first use on a thread registers its hand-over: on its first slab, and
// on a block freed into an empty list (a block made on another thread).
void MeetHandOver() { [[maybe_unused]] HandOverAtExit* volatile met = &handOver; }

FreeBlock* TakeFromDepot(std::size_t c) {
  Depot& depot = TheDepot();
  std::lock_guard lock(depot.mutex);
  return std::exchange(depot.free[c], nullptr);
}

void NewSlab(std::size_t c) {
  MeetHandOver();
  const std::size_t bytes = ClassBytes(c) * std::max(kMinBlocksPerSlab, kSlabBytes / ClassBytes(c));
  pool.carve[c] = static_cast<std::byte*>(::operator new(bytes));
  pool.carveEnd[c] = pool.carve[c] + bytes;
}

}  // namespace

void* AllocateSmallBlock(std::size_t size) {
  if (size > kSmallBlockMaxBytes) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (!pool.free[c] && pool.carve[c] == pool.carveEnd[c] && !(pool.free[c] = TakeFromDepot(c))) NewSlab(c);
  if (FreeBlock* block = pool.free[c]) {
    pool.free[c] = block->next;
    return block;
  }
  std::byte* block = pool.carve[c];
  pool.carve[c] += ClassBytes(c);
  return block;
}

void FreeSmallBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kSmallBlockMaxBytes) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = ClassOf(size);
  if (!pool.free[c]) MeetHandOver();
  auto* free = static_cast<FreeBlock*>(block);
  free->next = pool.free[c];
  pool.free[c] = free;
}

#endif

}  // namespace engine

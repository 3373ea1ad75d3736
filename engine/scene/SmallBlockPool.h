// Small blocks for what the engine makes and frees in numbers: scene objects
// and components (shots, sparks, level objects), routine frames, short lists.
// Blocks come in size classes carved from slabs of many; a freed block waits
// on its thread's list for the next request of its class. Making a copy of a
// template or starting a routine then costs a heap allocation only when a
// slab runs out. Slabs are kept for the life of the program.
//
// Built with AddressSanitizer, every block is an ordinary heap allocation, so
// that a use after free is still caught.
#pragma once
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BOTFORGE_SMALL_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOTFORGE_SMALL_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace engine {

#ifdef BOTFORGE_SMALL_BLOCKS_FROM_HEAP
inline constexpr bool kSmallBlocksPooled = false;
#else
inline constexpr bool kSmallBlocksPooled = true;
#endif

// Blocks above this size are ordinary heap allocations.
inline constexpr std::size_t kSmallBlockMaxBytes = 8192;
// Every block is aligned at least this much.
inline constexpr std::size_t kSmallBlockAlignment = 16;

void* AllocateSmallBlock(std::size_t size);
// size: as asked of AllocateSmallBlock.
void FreeSmallBlock(void* block, std::size_t size) noexcept;

// Derive from it to have a class's objects come from the pool. The class
// must be freed as what it is, or through a base with a virtual destructor.
struct SmallBlockNew {
  static void* operator new(std::size_t size) { return AllocateSmallBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept { FreeSmallBlock(block, size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  // The unsized form: clang leaves sized deallocation off by default.
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
  }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
};

// A standard allocator drawing on the pool.
template <class T>
struct SmallBlockAllocator {
  using value_type = T;
  static_assert(alignof(T) <= kSmallBlockAlignment);

  SmallBlockAllocator() noexcept = default;
  template <class U>
  SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateSmallBlock(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept { FreeSmallBlock(block, n * sizeof(T)); }

  template <class U>
  bool operator==(const SmallBlockAllocator<U>&) const noexcept {
    return true;
  }
};

// A list whose storage comes from the pool.
template <class T>
using SmallBlockVector = std::vector<T, SmallBlockAllocator<T>>;

}  // namespace engine

// Free lists of coroutine frames by size class. A freed frame keeps its
// memory on its thread's list for the next routine of that class; frames
// larger than the biggest class go straight to the heap.
#include <array>
#include <cstddef>
#include <new>

#include "engine/routine/Routine.h"

namespace engine::detail {
namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 16;  // frames up to 1 KiB are pooled
constexpr std::size_t kMaxFreePerClass = 4096;

struct FreeFrame {
  FreeFrame* next;
};

struct FramePool {
  std::array<FreeFrame*, kClasses> heads{};
  std::array<std::size_t, kClasses> counts{};

  ~FramePool() {
    for (FreeFrame*& head : heads)
      while (head) {
        FreeFrame* next = head->next;
        ::operator delete(head);
        head = next;
      }
  }
};

thread_local FramePool pool;

std::size_t ClassOf(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes - 1; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* frame = pool.heads[c]) {
    pool.heads[c] = frame->next;
    --pool.counts[c];
    return frame;
  }
  return ::operator new((c + 1) * kClassBytes);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses || pool.counts[c] >= kMaxFreePerClass) {
    ::operator delete(frame);
    return;
  }
  auto* free = static_cast<FreeFrame*>(frame);
  free->next = pool.heads[c];
  pool.heads[c] = free;
  ++pool.counts[c];
}

}  // namespace engine::detail

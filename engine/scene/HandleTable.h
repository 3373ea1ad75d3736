// Process-wide table of live Objects: slot index plus generation. Slot 0 is
// never used, so a default handle is empty. Freed slots are reused with a new
// generation, so stale handles never resolve to the new occupant.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class Object;

class HandleTable {
 public:
  struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;
  };

  static Handle Acquire(Object* object);
  static void Release(uint32_t slot);
  // Inline and with no guard of a function's static: handles are resolved
  // many times a frame by every unit of a level.
  static Object* Resolve(uint32_t slot, uint32_t generation) {
    if (slot == 0 || slot >= size_) return nullptr;
    const Entry& e = entries_[slot];
    return e.generation == generation ? e.object : nullptr;
  }

 private:
  struct Entry {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Inline: every Ref resolves through it, many times a frame.
  static std::vector<Entry>& Slots() {
    static std::vector<Entry> slots(1);
    return slots;
  }
  static std::vector<uint32_t>& FreeSlots();
  // A view of Slots() for Resolve, set again whenever it grows. Plain values
  // set before any dynamic initialisation: objects made while statics are
  // set up find the table in order.
  static inline constinit const Entry* entries_ = nullptr;
  static inline constinit uint32_t size_ = 0;
};

}  // namespace engine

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
  static Object* Resolve(uint32_t slot, uint32_t generation) {
    auto& slots = Slots();
    if (slot == 0 || slot >= slots.size()) return nullptr;
    const Entry& e = slots[slot];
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
};

}  // namespace engine

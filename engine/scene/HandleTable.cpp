/*
 * Hands out and takes back the table slots that Objects hold for their lifetime, and keeps
 * Resolve's view in step with the vector behind it.
 */
#include "engine/scene/HandleTable.h"

#include "engine/scene/Object.h"

namespace engine {

std::vector<uint32_t>& HandleTable::FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}

HandleTable::Handle HandleTable::Acquire(Object* object) {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t slot;
  if (!free.empty()) {
    slot = free.back();
    free.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
    // Growth may move the vector, so the view is set again here; reusing a freed slot moves
    // nothing.
    entries_ = slots.data();
    size_ = static_cast<uint32_t>(slots.size());
  }
  slots[slot].object = object;
  return {slot, slots[slot].generation};
}

void HandleTable::Release(uint32_t slot) {
  auto& slots = Slots();
  slots[slot].object = nullptr;
  // A handle taken at generation 1 stops matching once this makes it 2.
  ++slots[slot].generation;
  FreeSlots().push_back(slot);
}

Object::Object() {
  auto h = HandleTable::Acquire(this);
  slot_ = h.slot;
  generation_ = h.generation;
}

Object::~Object() { HandleTable::Release(slot_); }

void Object::RenewHandle() {
  HandleTable::Release(slot_);
  auto h = HandleTable::Acquire(this);
  slot_ = h.slot;
  generation_ = h.generation;
}

}  // namespace engine

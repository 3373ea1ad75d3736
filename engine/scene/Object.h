// Base of everything a handle can point at (scene objects and components).
// Each live Object owns one slot of the handle table; destroying it bumps the
// slot's generation so that every Ref to it reads as empty from then on.
// Objects are made and freed in numbers (shots, sparks, whole levels), so
// their memory comes from the small-block pool.
#pragma once
#include <cstdint>

#include "engine/scene/SmallBlockPool.h"

namespace engine {

class Object : public SmallBlockNew {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

 private:
  friend class TemplateRecycler;
  // A kept copy going back on its shelf: every handle to it reads as empty
  // from then on, as if it had been freed.
  void RenewHandle();

  uint32_t slot_;
  uint32_t generation_;
};

}  // namespace engine

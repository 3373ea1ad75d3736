// Ref<T>: a handle to a scene object or component that may be destroyed.
// Resolve it at the moment of use; a destroyed target reads as empty, and
// dereferencing an empty handle stops the program naming the type.
#pragma once
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/HandleTable.h"
#include "engine/scene/Object.h"

namespace engine {

// Stops the program: an empty handle was dereferenced. Names the type.
[[noreturn]] void DereferencedEmptyRef(const std::type_info& type);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      slot_ = target->handleSlot();
      generation_ = target->handleGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  // Checked here rather than on the class, so that a Ref to a class that is
  // only declared can be a member (two components that refer to each other).
  T* Get() const {
    static_assert(std::is_base_of_v<Object, T> || std::is_same_v<T, Object>);
    return static_cast<T*>(HandleTable::Resolve(slot_, generation_));
  }
  // An empty handle stops the program with the type's name, in every build:
  // code that may meet a destroyed target tests it (or Get()) first.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Identity of the handle itself: a stale handle still equals its copies.
  bool operator==(const Ref& other) const { return slot_ == other.slot_ && generation_ == other.generation_; }
  bool operator==(const T* other) const { return Get() == other; }
  bool IsNull() const { return slot_ == 0; }

 private:
  T* Checked() const {
    T* target = Get();
    if (!target) DereferencedEmptyRef(typeid(T));
    return target;
  }

  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine

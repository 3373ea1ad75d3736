// Event: a list of callbacks without arguments. Subscribing appends one
// registration; unsubscribing removes one registration of the same target and
// method. Raising calls them in order; changes made while raising take effect
// for the next raise.
//
// Subscribers are scene objects or components, held by handle: one that is
// destroyed is never called again and its registrations go, without an
// Unsubscribe. A handler may raise the same event again, at any depth, and
// subscribe or unsubscribe while it runs; registrations are compacted only
// when the outermost raise ends.
#pragma once
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/scene/HandleTable.h"
#include "engine/scene/Object.h"

namespace engine {

class Event {
 public:
  template <class T>
  void Subscribe(T* target, void (T::*method)()) {
    static_assert(std::is_base_of_v<Object, T>, "subscribers are scene objects or components");
    entries_.push_back({target->handleSlot(), target->handleGeneration(), Key(method), [method](Object& o) {
                          (static_cast<T&>(o).*method)();
                        }});
  }
  template <class T>
  void Unsubscribe(T* target, void (T::*method)()) {
    auto key = Key(method);
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (e.alive && e.slot == target->handleSlot() && e.generation == target->handleGeneration() && e.method == key) {
        if (depth_ > 0) {
          e.alive = false;
          dirty_ = true;
        } else {
          entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
      }
    }
  }
  void Raise() {
    const size_t count = entries_.size();
    ++depth_;
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
      if (!entries_[i].alive) continue;
      Object* target = HandleTable::Resolve(entries_[i].slot, entries_[i].generation);
      if (!target) {
        entries_[i].alive = false;
        dirty_ = true;
        continue;
      }
      // A copy: the handler may subscribe, which can move the list.
      auto call = entries_[i].call;
      call(*target);
    }
    if (--depth_ == 0 && dirty_) {
      std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
      dirty_ = false;
    }
  }
  // Live registrations (a destroyed subscriber's count as gone).
  size_t subscriberCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.alive && HandleTable::Resolve(e.slot, e.generation) ? 1 : 0;
    return n;
  }

 private:
  using MethodKey = std::vector<unsigned char>;
  template <class M>
  static MethodKey Key(M method) {
    MethodKey key(sizeof(M));
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }
  struct Entry {
    uint32_t slot;
    uint32_t generation;
    MethodKey method;
    std::function<void(Object&)> call;
    bool alive = true;
  };
  std::vector<Entry> entries_;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine

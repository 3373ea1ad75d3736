// Event: a list of callbacks without arguments. Subscribing appends one
// registration; unsubscribing removes one registration of the same target and
// method. Raising calls them in order; changes made while raising take effect
// for the next raise.
#pragma once
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

class Event {
 public:
  template <class T>
  void Subscribe(T* target, void (T::*method)()) {
    entries_.push_back({target, Key(method), [target, method] { (target->*method)(); }});
  }
  template <class T>
  void Unsubscribe(T* target, void (T::*method)()) {
    auto key = Key(method);
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].alive && entries_[i].target == target && entries_[i].method == key) {
        if (raising_) {
          entries_[i].alive = false;
          dirty_ = true;
        } else {
          entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
      }
  }
  void Raise() {
    const size_t count = entries_.size();
    raising_ = true;
    for (size_t i = 0; i < count; ++i)
      if (entries_[i].alive) entries_[i].call();
    raising_ = false;
    if (dirty_) {
      std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
      dirty_ = false;
    }
  }
  size_t subscriberCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.alive ? 1 : 0;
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
    const void* target;
    MethodKey method;
    std::function<void()> call;
    bool alive = true;
  };
  std::vector<Entry> entries_;
  bool raising_ = false;
  bool dirty_ = false;
};

}  // namespace engine

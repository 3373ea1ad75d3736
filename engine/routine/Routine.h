// Timed routines: C++20 coroutines hosted by a component.
//
//   Routine Fill() {
//     co_await Wait(0.05f);          // game seconds; the time scale stretches it
//     co_await Other();              // runs another routine to its end, inline
//     StartRoutine(*this, Fill());   // a routine that restarts itself
//   }
//   StartRoutine(*this, Fill());
//
// A started routine runs at once up to its first wait. Waits resume in frame
// phase 5, in the first frame whose game time has reached the wake time, and
// never in the frame they began. A routine ends when its host object is
// deactivated or destroyed or its component is destroyed.
//
// A routine that restarts itself sits between #pragma GCC diagnostic push,
// ignored "-Winfinite-recursion" and pop: clang takes the call for recursion,
// though it only makes a suspended frame.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/scene/SmallBlockPool.h"

namespace engine {

class Component;

class Routine {
 public:
  struct promise_type {
    // Frames come from the small-block pool, so that a routine begun on every
    // physics step (a drop area asking its machine to check) or by every unit
    // joining a fight costs no heap allocation of its own.
    static void* operator new(std::size_t size) { return AllocateSmallBlock(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeSmallBlock(frame, size); }

    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // co_await on a routine runs it inside the caller until it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
    handle_.promise().continuation = caller;
    return handle_;
  }
  void await_resume() noexcept {}

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Suspends the routine for a number of game seconds (0 or less: the next frame).
struct Wait {
  float seconds;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Suspends the routine until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

struct RoutineHandle {
  uint32_t task = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return task != 0; }
};

// Starts a routine on a host component; does nothing if the host's object is inactive.
RoutineHandle StartRoutine(Component& host, Routine routine);
void StopRoutine(Component& host, RoutineHandle handle);
void StopAllRoutines(Component& host);
bool IsRoutineRunning(Component& host, RoutineHandle handle);

}  // namespace engine

// RoutineScheduler: the scene system that owns running routines. Waiting
// routines sit in a time-ordered heap, so a frame costs only the routines that
// wake; nothing is allocated per frame once the heap has grown.
#pragma once
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class RoutineScheduler final : public SceneSystem {
 public:
  explicit RoutineScheduler(Scene& scene) : scene_(scene) {}
  RoutineScheduler() = delete;
  ~RoutineScheduler() override;

  RoutineHandle Start(Component& host, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component& host);
  bool IsRunning(RoutineHandle handle) const;
  size_t runningCount() const { return running_; }

  void ResumeRoutines(Scene&) override;
  void ComponentDeactivated(Component& c) override { StopAll(c); }
  void ComponentDestroyed(Component& c) override { StopAll(c); }

  // Used by the Wait and NextFrame awaiters.
  static void SleepCurrent(std::coroutine_handle<> h, float seconds, bool nextFrameOnly);

 private:
  struct Task {
    Routine::Handle top;
    Component* host = nullptr;
    uint32_t generation = 1;
    bool busy = false;          // being resumed right now
    bool stopRequested = false;
  };
  struct Sleeper {
    double wake;
    int64_t frame;
    uint64_t order;
    uint32_t task;
    uint32_t generation;
    std::coroutine_handle<> resume;
  };
  struct Later {
    bool operator()(const Sleeper& a, const Sleeper& b) const {
      if (a.wake != b.wake) return a.wake > b.wake;
      if (a.frame != b.frame) return a.frame > b.frame;
      return a.order > b.order;
    }
  };

  void Run(uint32_t task, std::coroutine_handle<> h);
  void Finish(uint32_t task);

  Scene& scene_;
  std::vector<Task> tasks_{1};  // index 0 unused
  std::vector<uint32_t> freeTasks_;
  std::vector<Sleeper> heap_;
  uint64_t nextOrder_ = 0;
  size_t running_ = 0;
  uint32_t currentTask_ = 0;
  static RoutineScheduler* current_;
};

}  // namespace engine

/*
 * Runs coroutines in numbered task slots and wakes them by game time. Start takes over the
 * coroutine frame and resumes it through Run, which publishes the scheduler and slot in current_
 * and currentTask_; a wait reads these to push a sleeper on the heap. ResumeRoutines later pops
 * the sleepers that are due and calls Run again. Finish destroys the frame and frees the slot.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

RoutineScheduler* RoutineScheduler::current_ = nullptr;

RoutineScheduler::~RoutineScheduler() {
  for (uint32_t i = 1; i < tasks_.size(); ++i)
    if (tasks_[i].top) tasks_[i].top.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
  // On this early return the Routine parameter still owns its frame and destroys it, so the body
  // never runs.
  if (!host.gameObject().activeInHierarchy() || host.destroyed()) return {};
  uint32_t index;
  if (!freeTasks_.empty()) {
    index = freeTasks_.back();
    freeTasks_.pop_back();
  } else {
    index = static_cast<uint32_t>(tasks_.size());
    tasks_.emplace_back();
  }
  Task& t = tasks_[index];
  t.top = routine.Release();
  t.host = &host;
  t.busy = false;
  t.stopRequested = false;
  ++host.hostedRoutines_;
  ++running_;
  // Taken before Run, because the routine may end there and raise the generation; the caller then
  // gets a handle that already counts as not running.
  RoutineHandle handle{index, t.generation};
  Run(index, t.top);
  return handle;
}

void RoutineScheduler::Run(uint32_t index, std::coroutine_handle<> h) {
  // Runs can nest, since a routine may start another one; the outer values are put back afterwards
  // so that its next wait is booked on its own slot.
  RoutineScheduler* savedScheduler = current_;
  uint32_t savedTask = currentTask_;
  current_ = this;
  currentTask_ = index;
  tasks_[index].busy = true;
  h.resume();
  // tasks_ may have grown while the routine ran.
  Task& t = tasks_[index];
  t.busy = false;
  current_ = savedScheduler;
  currentTask_ = savedTask;
  // Asks top and not h, because h may be an inner routine whose end passes control back to its
  // caller.
  if (t.stopRequested || t.top.done()) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
  Task& t = tasks_[index];
  if (!t.top) return;
  if (t.busy) {  // a routine stopping itself: finish once it suspends
    t.stopRequested = true;
    return;
  }
  auto top = t.top;
  // The slot is fully released before the frame is destroyed, since destructors of the routine's
  // locals may call back into the scheduler.
  t.top = {};
  --t.host->hostedRoutines_;
  t.host = nullptr;
  // Makes old handles and sleepers stale: a sleeper left in the heap with generation 1 is skipped
  // once the slot is at 2.
  ++t.generation;
  --running_;
  freeTasks_.push_back(index);
  top.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (IsRunning(handle)) Finish(handle.task);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle.task != 0 && handle.task < tasks_.size() && tasks_[handle.task].generation == handle.generation &&
         tasks_[handle.task].top && !tasks_[handle.task].stopRequested;
}

void RoutineScheduler::StopAll(Component& host) {
  if (host.hostedRoutines_ == 0) return;
  for (uint32_t i = 1; i < tasks_.size(); ++i)
    if (tasks_[i].host == &host && tasks_[i].top) Finish(i);
}

void RoutineScheduler::SleepCurrent(std::coroutine_handle<> h, float seconds, bool nextFrameOnly) {
  RoutineScheduler* s = current_;
  if (!s) {
    std::fprintf(stderr, "engine: a routine waited outside the routine scheduler\n");
    std::terminate();
  }
  const Clock& clock = s->scene_.clock();
  // A next-frame wait is due at once by time, so the frame number stored beside it is what holds
  // it back.
  double wake = clock.time() + (nextFrameOnly || seconds <= 0.0f ? 0.0 : seconds);
  s->heap_.push_back({wake, clock.frameCount(), s->nextOrder_++, s->currentTask_,
                      s->tasks_[s->currentTask_].generation, h});
  std::push_heap(s->heap_.begin(), s->heap_.end(), Later{});
}

void RoutineScheduler::ResumeRoutines(Scene&) {
  const double now = scene_.clock().time() + 1e-6;  // tolerance for summed frame times
  const int64_t frame = scene_.clock().frameCount();
  while (!heap_.empty()) {
    const Sleeper& top = heap_.front();
    // The frame test also ends the loop for routines that wait zero seconds again and again.
    if (top.wake > now || top.frame >= frame) break;
    // Copied because the pop moves the entry and Run may push new sleepers.
    Sleeper s = top;
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    if (s.task >= tasks_.size()) continue;
    Task& t = tasks_[s.task];
    if (t.generation != s.generation || !t.top || t.stopRequested) continue;
    Run(s.task, s.resume);
  }
}

void Wait::await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::SleepCurrent(h, seconds, false); }
void NextFrame::await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::SleepCurrent(h, 0.0f, true); }

RoutineHandle StartRoutine(Component& host, Routine routine) {
  return host.scene().RequireSystem<RoutineScheduler>().Start(host, std::move(routine));
}
void StopRoutine(Component& host, RoutineHandle handle) {
  if (auto* s = host.scene().GetSystem<RoutineScheduler>()) s->Stop(handle);
}
void StopAllRoutines(Component& host) {
  if (auto* s = host.scene().GetSystem<RoutineScheduler>()) s->StopAll(host);
}
bool IsRoutineRunning(Component& host, RoutineHandle handle) {
  auto* s = host.scene().GetSystem<RoutineScheduler>();
  return s && s->IsRunning(handle);
}

}  // namespace engine

/*
 * Runs the input step of a frame: the source appends its events, the state folds them, and enabled
 * joysticks then read the result in serial order. Joysticks are held through Refs that can turn
 * empty, so empty ones are dropped before the reading. Polling also makes this system the one
 * current() returns, until another system polls or this one is destroyed.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/VirtualJoystick.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
InputSystem* currentSystem = nullptr;
}

InputSystem::InputSystem() = default;

InputSystem::InputSystem(std::unique_ptr<InputSource> source) : source_(std::move(source)) {}

InputSystem::~InputSystem() {
  if (currentSystem == this) currentSystem = nullptr;
}

InputSystem* InputSystem::current() { return currentSystem; }

void InputSystem::PollInput(Scene& scene) {
  currentSystem = this;
  events_.clear();
  if (source_) source_->Pump(scene.clock().unscaledTime(), events_);
  // Runs even with no events, so that one-frame flags expire and postponed releases come through.
  state_.Advance(events_);
  // A snapshot: a joystick may be disabled by another's reading.
  std::erase_if(joysticks_, [](const Ref<VirtualJoystick>& j) { return !j; });
  reading_.assign(joysticks_.begin(), joysticks_.end());
  // Each Ref is tested at its turn, because an earlier joystick's Read can change the state of a
  // later one.
  for (auto& ref : reading_)
    if (VirtualJoystick* j = ref.Get(); j && j->isActiveAndEnabled()) j->Read(state_, screenSize_);
}

void InputSystem::Enlist(VirtualJoystick& joystick) {
  for (auto& r : joysticks_)
    if (r.Get() == &joystick) return;
  joysticks_.emplace_back(&joystick);
  // Creation order, so several joysticks read in a fixed order.
  std::sort(joysticks_.begin(), joysticks_.end(), [](const Ref<VirtualJoystick>& a, const Ref<VirtualJoystick>& b) {
    return (a ? a->serial() : 0) < (b ? b->serial() : 0);
  });
}

void InputSystem::Withdraw(VirtualJoystick& joystick) {
  std::erase_if(joysticks_, [&](const Ref<VirtualJoystick>& r) { return r.Get() == &joystick || !r; });
}

}  // namespace engine

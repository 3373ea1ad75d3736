/*
 * Refers to a pooled tween by manager, slot and generation, and looks it up again on every call.
 * When the lookup fails, setters do nothing and still return the handle, so chains need no checks.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/TweenManager.h"

namespace engine {

TweenHandle::TweenHandle(TweenManager& manager, uint32_t slot, uint32_t generation)
    : manager_(&manager), slot_(slot), generation_(generation) {}

Tween* TweenHandle::Resolve() const {
  auto* manager = static_cast<TweenManager*>(manager_.Get());
  return manager ? manager->Resolve(slot_, generation_) : nullptr;
}

// The target is tested too, because a tween can still resolve after its target is gone.
bool TweenHandle::IsActive() const {
  Tween* t = Resolve();
  return t && t->target;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* t = Resolve()) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (Tween* t = Resolve()) {
    // Any negative count becomes -1 (endless) and 0 becomes 1, so -5 gives -1 and 3 stays 3.
    t->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    t->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (Tween* t = Resolve()) t->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (Tween* t = Resolve()) t->onUpdate = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (Tween* t = Resolve()) t->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::From(float value) { return From(Vec4(value, 0.0f, 0.0f, 0.0f)); }

TweenHandle& TweenHandle::From(const Vec3& value) { return From(Vec4(value, 0.0f)); }

// The float and Vec3 forms end here with unused components at 0. Setting hasFrom marks the start
// value as given.
TweenHandle& TweenHandle::From(const Vec4& value) {
  if (Tween* t = Resolve()) {
    t->from = value;
    t->hasFrom = true;
  }
  return *this;
}

// Rotations have their own start field; the tween's kind is not checked, so the caller must pick
// the matching overload.
TweenHandle& TweenHandle::From(const Quat& value) {
  if (Tween* t = Resolve()) {
    t->fromRotation = value;
    t->hasFrom = true;
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (auto* manager = static_cast<TweenManager*>(manager_.Get())) manager->Kill(slot_, generation_, complete);
}

}  // namespace engine

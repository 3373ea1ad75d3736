// TweenHandle: names one tween. It reads empty once the tween has completed,
// been killed or lost its target. The setters are meant to be chained right
// after creation, before the tween's first update:
//
//   Tweens::MoveTo(t, goal, 0.3f).SetEase(Ease::Linear).OnComplete([this] { ... });
#pragma once
#include <cstdint>
#include <functional>

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager;

class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  TweenHandle& SetEase(Ease ease);
  // loops: plays in total; -1 repeats without end (OnComplete never fires).
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& SetDelay(float seconds);
  // Called after every update in which the tween set its value.
  TweenHandle& OnUpdate(std::function<void()> callback);
  // Called once, after the last update of the last loop.
  TweenHandle& OnComplete(std::function<void()> callback);
  // Fixed start values instead of the value read at the first update.
  TweenHandle& From(float value);
  TweenHandle& From(const Vec3& value);
  TweenHandle& From(const Vec4& value);
  TweenHandle& From(const Quat& value);

  // Stops the tween where it is; with complete, jumps to the end and fires OnComplete.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

 private:
  friend class TweenManager;
  friend class Tweens;
  TweenHandle(TweenManager& manager, uint32_t slot, uint32_t generation);
  Tween* Resolve() const;

  Ref<Object> manager_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine

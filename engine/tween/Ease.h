// Easing curves of tweens. Out-quadratic is the default of every tween that
// names none; the curves themselves come from tweeny.
#pragma once
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  OutQuad,  // default
  Linear,
  InQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

// Eased progress of a fraction t of the duration (t is clamped to 0..1).
float EaseValue(Ease ease, float t);

}  // namespace engine

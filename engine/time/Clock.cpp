#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

int Clock::BeginFrame(float realSeconds) {
  unscaledDeltaTime_ = std::clamp(realSeconds, 0.0f, kMaximumFrame);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  // Exponential smoothing, seeded with the first frame so a steady rate reads exactly.
  smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
  ++frameCount_;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;
  if (fixedDeltaTime_ <= 0.0f) return 0;
  fixedAccumulator_ += deltaTime_;
  // A small tolerance keeps steps from slipping a frame on float rounding.
  int steps = static_cast<int>((fixedAccumulator_ + 1e-7) / fixedDeltaTime_);
  fixedAccumulator_ -= steps * static_cast<double>(fixedDeltaTime_);
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
  return steps;
}

float Clock::fixedStepFraction() const {
  if (fixedDeltaTime_ <= 0.0f) return 1.0f;
  return std::clamp(static_cast<float>(fixedAccumulator_ / fixedDeltaTime_), 0.0f, 1.0f);
}

void Clock::BeginFixedStep() {
  inFixedStep_ = true;
  fixedTime_ += fixedDeltaTime_;
}

}  // namespace engine

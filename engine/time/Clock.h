// Clock: frame time, smoothed frame time, game time under the global time
// scale, and the fixed physics step. Game time is what waits, tweens and
// fixed steps count; the time scale stretches or compresses it.
#pragma once
#include <cstdint>

namespace engine {

class Clock {
 public:
  static constexpr float kDefaultFixedStep = 0.02f;
  static constexpr float kDefaultHeadlessFrame = 1.0f / 60.0f;
  // Longest frame the simulation accepts; a longer hitch is cut to this.
  static constexpr float kMaximumFrame = 1.0f / 3.0f;

  // Game seconds of this frame (scaled); the fixed step inside FixedUpdate.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  double time() const { return time_; }
  double fixedTime() const { return fixedTime_; }
  double unscaledTime() const { return unscaledTime_; }
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // How far game time has run past the last fixed step, in steps (0..1): the
  // game time the fixed steps have not yet covered, over the step.
  float fixedStepFraction() const;
  // The fraction the renderers draw moving bodies at, between their poses of
  // the last two steps. A windowed run turns interpolation on; otherwise it is
  // 1, the poses of the last step, so headless runs never draw in between.
  float interpolationAlpha() const { return interpolates_ ? fixedStepFraction() : 1.0f; }
  void SetInterpolation(bool on) { interpolates_ = on; }

  // Starts a frame of the given real duration; returns how many fixed steps it holds.
  int BeginFrame(float realSeconds);
  void BeginFixedStep();
  void EndFixedStep() { inFixedStep_ = false; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float smoothDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = kDefaultFixedStep;
  float timeScale_ = 1.0f;
  double time_ = 0.0;
  double fixedTime_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool interpolates_ = false;
};

}  // namespace engine

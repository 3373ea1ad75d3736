/*
 * Counts and traces each pulse, then hands it to the installed backend; the static methods share
 * one state object.
 */
#include "engine/device/Vibration.h"

#include "engine/trace/Trace.h"

namespace engine {

namespace {

struct VibrationState {
  std::function<void()> backend;
  int pulses = 0;
};

VibrationState& state() {
  static VibrationState s;
  return s;
}

}  // namespace

void Vibration::Vibrate() {
  ++state().pulses;
  Trace::Event("vibration");
  // Calling an empty std::function would throw, hence the test.
  if (state().backend) state().backend();
}

int Vibration::pulseCount() { return state().pulses; }

void Vibration::ResetCount() { state().pulses = 0; }

void Vibration::SetBackend(std::function<void()> pulse) { state().backend = std::move(pulse); }

}  // namespace engine

// Vibration: one default pulse of the device, through SDL's haptics or a
// gamepad's rumble where present, else nothing. Headless (and before the
// windowed runner opens a device) a pulse is only counted.
#pragma once
#include <functional>

namespace engine {

class Vibration {
 public:
  static constexpr unsigned kPulseMilliseconds = 400;

  static void Vibrate();
  static int pulseCount();
  static void ResetCount();

  // The windowed runner installs the device pulse; nullptr removes it.
  static void SetBackend(std::function<void()> pulse);
};

}  // namespace engine

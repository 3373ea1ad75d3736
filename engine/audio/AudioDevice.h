// AudioDevice: the sound output on SDL2_mixer. Opened once by the windowed
// runner; if no device can be opened it falls back to SDL's dummy driver, and
// if that fails too the game stays silent. Headless runs never open it.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice {
 public:
  // Returns whether sound is audible (false: silent, which is fine).
  static bool Open();
  static void Close();
  static bool isOpen();
  static const std::string& driverName();

  // Starts a clip; returns a handle of this play, or -1 when silent.
  static int Play(const AudioClip& clip, float pitch, float volume, bool loop);
  // Stopping a play that has ended leaves whatever now uses its channel alone.
  static void Stop(int handle);
  static bool IsPlaying(int handle);
  // Holds every sound (the window lost focus) or lets them go on.
  static void SetPaused(bool paused);
};

}  // namespace engine

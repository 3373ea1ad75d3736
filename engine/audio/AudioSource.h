// AudioSource: plays a clip at its object. Enabling the component with
// playOnAwake set starts it; disabling it (or its object) stops it. pitch
// changes speed and tone together (0.6 .. 1.1 for the digs). The play state
// is kept by the component itself in game time, so it reads the same headless
// and with no sound device; the device only makes it audible.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  // Authored.
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;
  float pitch = 1.0f;
  float volume = 1.0f;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Times Play has started the clip (for tests and the inspector).
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  BOTFORGE_RECYCLABLE(AudioSource)

 private:
  double startTime_ = 0.0;
  float playedPitch_ = 1.0f;
  int channel_ = -1;
  int playCount_ = 0;
  bool playing_ = false;
};

}  // namespace engine

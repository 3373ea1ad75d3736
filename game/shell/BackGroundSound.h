// BackGroundSound: owns the background music's sound source (on its own
// object) and publishes itself, so that the settings menu's sound switch can
// stop and resume the music.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class BackGroundSound : public engine::Component {
 public:
  static inline engine::Ref<BackGroundSound> istance;

  engine::Ref<engine::AudioSource> audioSource;

  void Awake() override;
};

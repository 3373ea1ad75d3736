// CounterPunch: a counter that answers each change: its element swells and
// springs back (a scale punch about its pivot), and a sound plays as the
// number at its start rises or falls ("3/20" counts as 3). On the HUD's
// counters, the stockpiles' counts and the army's size.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

class CounterPunch : public engine::Component {
 public:
  // Authored.
  float punch = 0.3f;      // how much bigger at the peak (0.3: 30 %)
  float duration = 0.3f;   // seconds
  engine::AudioClipPtr upSound;
  engine::AudioClipPtr downSound;
  float volume = 0.8f;

  void Start() override;
  void LateUpdate() override;
  int punches() const { return punches_; }

 private:
  void Answer(const std::string& before, const std::string& now);

  engine::Ref<engine::Text> text_;
  engine::Ref<engine::AudioSource> upSource_, downSource_;
  std::string last_;
  engine::Vec3 restScale_{1.0f};
  int punches_ = 0;
};

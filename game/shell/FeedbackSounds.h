// FeedbackSounds: one per level; plays a sound for what the game reports
// (engine::Trace events) where the object that did it names none: a building
// seized, a button pressed, a station unlocked, the chest's bar filled, each
// tick of its lottery and the reward it draws, a unit destroyed. A sound left
// empty stays silent. The sources live on this object, so a sound goes on
// when the object that caused it is gone (an unlocked station removes itself).
#pragma once
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class FeedbackSounds : public engine::Component {
 public:
  // Authored.
  engine::AudioClipPtr seized;    // "building_seized"
  engine::AudioClipPtr click;     // "button_pressed"
  engine::AudioClipPtr unlock;    // "station_unlocked"
  engine::AudioClipPtr chestFill; // "chest_filled"
  engine::AudioClipPtr lottery;   // "chest_flash"
  engine::AudioClipPtr reward;    // "chest_reward"
  engine::AudioClipPtr unitLost;  // "unit_killed"
  float volume = 0.8f;

  void OnEnable() override;
  void OnDisable() override;
  // Plays the sound named for an event (nothing for others).
  void Hear(const std::string& event);
  int heard() const { return heard_; }

 private:
  const engine::AudioClipPtr* ClipFor(const std::string& event) const;
  engine::AudioSource& SourceFor(const std::string& event);

  std::map<std::string, engine::Ref<engine::AudioSource>> sources_;
  int listener_ = 0;
  int heard_ = 0;
};

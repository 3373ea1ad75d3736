/*
 * Turns trace events into sounds while the component is enabled. OnEnable registers a listener
 * that passes event names to Hear, which finds the authored clip through ClipFor and plays it on
 * the source SourceFor keeps for that event. OnDisable removes the listener by its stored id.
 */
#include "game/shell/FeedbackSounds.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/trace/Trace.h"

BOTFORGE_REGISTER_COMPONENT(FeedbackSounds, engine::Field("seized", &FeedbackSounds::seized),
                            engine::Field("click", &FeedbackSounds::click), engine::Field("unlock", &FeedbackSounds::unlock),
                            engine::Field("chestFill", &FeedbackSounds::chestFill),
                            engine::Field("lottery", &FeedbackSounds::lottery), engine::Field("reward", &FeedbackSounds::reward),
                            engine::Field("unitLost", &FeedbackSounds::unitLost),
                            engine::Field("volume", &FeedbackSounds::volume));

void FeedbackSounds::OnEnable() {
  // The listener captures a Ref instead of a bare this, so it can test that the component still
  // exists before calling it.
  engine::Ref<FeedbackSounds> self(this);
  listener_ = engine::Trace::Listen([self](const std::string& name, const nlohmann::json&) {
    if (FeedbackSounds* sounds = self.Get(); sounds && sounds->isActiveAndEnabled()) sounds->Hear(name);
  });
}

void FeedbackSounds::OnDisable() {
  engine::Trace::Unlisten(listener_);
  listener_ = 0;
}

const engine::AudioClipPtr* FeedbackSounds::ClipFor(const std::string& event) const {
  // The table maps names to members, not to clips, so one static copy serves all instances and
  // each lookup reads the instance's current clip.
  static const std::map<std::string, engine::AudioClipPtr FeedbackSounds::*> kEvents = {
      {"building_seized", &FeedbackSounds::seized}, {"button_pressed", &FeedbackSounds::click},
      {"station_unlocked", &FeedbackSounds::unlock}, {"chest_filled", &FeedbackSounds::chestFill},
      {"chest_flash", &FeedbackSounds::lottery},     {"chest_reward", &FeedbackSounds::reward},
      {"unit_killed", &FeedbackSounds::unitLost}};
  auto it = kEvents.find(event);
  return it == kEvents.end() ? nullptr : &(this->*(it->second));
}

engine::AudioSource& FeedbackSounds::SourceFor(const std::string& event) {
  // An unseen event gets an empty Ref here, filled below. With a source per event, a click doesn't
  // cut off a chest sound, while a repeated event reuses its own source.
  engine::Ref<engine::AudioSource>& source = sources_[event];
  if (!source) source = gameObject().AddComponent<engine::AudioSource>();
  return *source.Get();
}

void FeedbackSounds::Hear(const std::string& event) {
  const engine::AudioClipPtr* clip = ClipFor(event);
  // A null pointer means an unknown event, a null clip one left empty; both return before a source
  // is added or heard_ counts.
  if (!clip || !*clip) return;
  engine::AudioSource& source = SourceFor(event);
  source.clip = *clip;
  source.volume = volume;
  source.Play();
  ++heard_;
}

/*
 * Watches the text on its own object and answers a change with a scale punch and, if the leading
 * number moved, a sound. Start records the text and resting scale; LateUpdate then compares once a
 * frame, so several changes within one frame get one answer.
 */
#include "game/shell/CounterPunch.h"

#include <cstdlib>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

BOTFORGE_REGISTER_COMPONENT(CounterPunch, engine::Field("punch", &CounterPunch::punch),
                            engine::Field("duration", &CounterPunch::duration),
                            engine::Field("upSound", &CounterPunch::upSound),
                            engine::Field("downSound", &CounterPunch::downSound),
                            engine::Field("volume", &CounterPunch::volume));

namespace {

// The number a counter starts with; nothing when it starts otherwise.
bool LeadingNumber(const std::string& text, long& value) {
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // strtol leaves end at the start when it reads no digits, so "3/20" yields 3 while "abc" fails.
  return end != text.c_str();
}

}  // namespace

void CounterPunch::Start() {
  text_ = gameObject().GetComponent<engine::Text>();
  restScale_ = transform().localScale();
  // Taking the initial text as already seen keeps the first LateUpdate from punching for it.
  if (engine::Text* t = text_.Get()) last_ = t->text;
}

void CounterPunch::LateUpdate() {
  engine::Text* t = text_.Get();
  if (!t || t->text == last_) return;
  const std::string before = last_;
  last_ = t->text;
  Answer(before, last_);
}

void CounterPunch::Answer(const std::string& before, const std::string& now) {
  // A punch still running ends first, so punches never grow the element.
  engine::Tweens::Kill(gameObject(), true);
  transform().SetLocalScale(restScale_);
  if (punch > 0.0f && duration > 0.0f) engine::Tweens::PunchScale(transform(), restScale_ * punch, duration, 6, 0.5f);
  ++punches_;
  long from = 0, to = 0;
  // "3/20" to "4/20" goes on to upSound; "3/20" to "3/30" punches silently, as both read 3.
  if (!LeadingNumber(before, from) || !LeadingNumber(now, to) || from == to) return;
  const engine::AudioClipPtr& clip = to > from ? upSound : downSound;
  if (!clip) return;
  engine::Ref<engine::AudioSource>& source = to > from ? upSource_ : downSource_;
  // Each direction gets its own source on first use, so a rise doesn't replace the clip of a fall.
  if (!source) source = gameObject().AddComponent<engine::AudioSource>();
  source->clip = clip;
  source->volume = volume;
  source->Play();
}

// Feedback that answers what the game did: sounds for reported events and a
// punch with a sound on counters that change.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "engine/ui/Text.h"
#include "game/shell/CounterPunch.h"
#include "game/shell/FeedbackSounds.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Adds up every audio source on the object that holds this clip, so a test need not know which
// source played it. Clips are matched by pointer, so the caller must pass the same clip it
// assigned.
int PlaysOf(engine::GameObject& object, const engine::AudioClipPtr& clip) {
  int plays = 0;
  for (auto* source : object.GetComponents<engine::AudioSource>())
    if (source->clip == clip) plays += source->playCount();
  return plays;
}

TEST(FeedbackSounds, PlaysTheSoundNamedForAnEventWhileEnabled) {
  engine::Scene scene;
  auto* object = scene.CreateObject("Feedback");
  auto* sounds = object->AddComponent<FeedbackSounds>();
  sounds->click = engine::AudioClip::Synthesize("click");
  sounds->seized = engine::AudioClip::Synthesize("seized");
  // The component gets its first frame before any event is raised.
  scene.Frame(kFrame);

  engine::Trace::Event("button_pressed", {{"object", "next"}});
  engine::Trace::Event("building_seized");
  engine::Trace::Event("station_unlocked");  // no sound named: silent
  engine::Trace::Event("something_else");
  // Four events were raised, but only the two with a clip assigned count as heard.
  EXPECT_EQ(sounds->heard(), 2);
  EXPECT_EQ(PlaysOf(*object, sounds->click), 1);
  EXPECT_EQ(PlaysOf(*object, sounds->seized), 1);

  // While the object is inactive an event adds nothing to the count.
  object->SetActive(false);
  engine::Trace::Event("button_pressed");
  EXPECT_EQ(sounds->heard(), 2);
  object->SetActive(true);
  scene.Destroy(object);
  // The frame completes the destruction. After it the sounds pointer must not be used, so the last
  // event has no expectation: getting through it is the check.
  scene.Frame(kFrame);
  engine::Trace::Event("button_pressed");  // a destroyed listener is gone, not called
}

TEST(CounterPunch, PunchesOnEveryChangeAndSoundsTheDirection) {
  engine::Scene scene;
  auto* object = scene.CreateObject("Count");
  auto* text = object->AddComponent<engine::Text>();
  text->text = "3/20";
  auto* punch = object->AddComponent<CounterPunch>();
  punch->upSound = engine::AudioClip::Synthesize("pickup");
  punch->downSound = engine::AudioClip::Synthesize("drop");
  // The first frame takes "3/20" as the starting value, so showing it for the first time is no
  // change.
  scene.Frame(kFrame);
  EXPECT_EQ(punch->punches(), 0);

  text->text = "4/20";
  scene.Frame(kFrame);
  EXPECT_EQ(punch->punches(), 1);
  EXPECT_EQ(PlaysOf(*object, punch->upSound), 1);
  // The punch starts in the frame that notices the change; its growth is read one frame later.
  scene.Frame(kFrame);
  EXPECT_GT(object->transform().localScale().x, 1.0f);  // swelling

  // Going from 4 to 2 plays the down sound, and the next text adds the third punch without
  // touching either play count.
  text->text = "2/20";
  scene.Frame(kFrame);
  text->text = "FULL";  // no number: a punch, no sound
  scene.Frame(kFrame);
  EXPECT_EQ(punch->punches(), 3);
  EXPECT_EQ(PlaysOf(*object, punch->downSound), 1);
  EXPECT_EQ(PlaysOf(*object, punch->upSound), 1);

  // The punches began within a few frames of each other and so overlapped. One second later the
  // scale must be exactly at rest, with nothing left over from an interrupted punch.
  for (int i = 0; i < 60; ++i) scene.Frame(kFrame);
  EXPECT_NEAR(object->transform().localScale().x, 1.0f, 1e-4f);  // back at rest, never grown
}

}  // namespace

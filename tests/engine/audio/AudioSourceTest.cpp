// Sound sources keep their play state in game time, so it reads the same
// headless, with no sound device; and the project's synthesized clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"

using namespace engine;

TEST(SynthesizedClips, EachNamedClipIsAudibleAndUnknownNamesAreRefused) {
  for (const char* name : {"dig", "victory", "music", "click", "shot", "pop", "pickup", "drop", "furnace", "robot", "hit",
                           "partlost", "seized", "unlock", "chestfill", "lottery"}) {
    std::string error;
    AudioClipPtr clip = AudioClip::Load(name, error);
    ASSERT_TRUE(clip) << name << ": " << error;
    EXPECT_GT(clip->length(), 0.05f) << name;
    int peak = 0;
    for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000) << name << " is nearly silent";
    EXPECT_LE(peak, 32767 * 0.95) << name << " clips";
  }
  // Music loops for a while; the dig is a short strike.
  std::string error;
  EXPECT_GT(AudioClip::Load("music", error)->length(), 10.0f);
  EXPECT_LT(AudioClip::Load("dig", error)->length(), 0.5f);
  EXPECT_FALSE(AudioClip::Load("kazoo", error));
  EXPECT_NE(error.find("kazoo"), std::string::npos) << error;
}

class SoundSources : public ::testing::Test {
 protected:
  Scene scene;
  AudioClipPtr dig = AudioClip::Synthesize("dig");
  AudioSource* Source(bool playOnAwake, bool loop = false) {
    // As a level does: the fields are set before the component wakes.
    scene.BeginBatch();
    auto* s = scene.CreateObject("source")->AddComponent<AudioSource>();
    s->clip = dig;
    s->playOnAwake = playOnAwake;
    s->loop = loop;
    scene.EndBatch();
    return s;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.01f + 0.5f); ++i) scene.Frame(0.01f);
  }
};

TEST_F(SoundSources, PlayLastsTheClipLengthOverThePitch) {
  AudioSource* s = Source(false);
  EXPECT_FALSE(s->isPlaying());
  s->pitch = 2.0f;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Run(dig->length() / 2 - 0.03f);
  EXPECT_TRUE(s->isPlaying());
  Run(0.06f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->playCount(), 1);
}

TEST_F(SoundSources, EnablingPlaysWhenAskedAndDisablingStops) {
  AudioSource* music = Source(true, true);
  EXPECT_TRUE(music->isPlaying());
  Run(5.0f);
  EXPECT_TRUE(music->isPlaying());  // a loop never ends by itself
  music->SetEnabled(false);
  EXPECT_FALSE(music->isPlaying());
  music->SetEnabled(true);
  EXPECT_TRUE(music->isPlaying());
  music->gameObject().SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->playCount(), 2);

  AudioSource* quiet = Source(false);
  EXPECT_FALSE(quiet->isPlaying());
  quiet->SetEnabled(false);
  quiet->Play();  // a disabled source does not play
  EXPECT_FALSE(quiet->isPlaying());
}

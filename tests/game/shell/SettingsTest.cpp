/*
 * Drives the settings menu and the speed switch as a player would, by calling their button methods
 * and advancing the scene frame by frame. The Menu fixture builds a wired level and runs its first
 * frame, so tests using it begin with the menu closed and the music playing. Switch states are
 * read through static functions that go by the current menu instance, which other game code can
 * ask without holding a pointer. Some effects show at once and others need a frame, and the tests
 * keep the two apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/BackGroundSound.h"
#include "game/shell/SettingsUI.h"
#include "game/shell/SpeedSwitch.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The second argument is left null because the tests only compare sprite names.
engine::SpritePtr Named(const char* name) {
  return std::make_shared<engine::Sprite>(name, nullptr);
}

// The menu as a level carries it: a panel, two icons that start hidden, a
// further control, and the music on its own object.
struct Menu {
  // The scene owns the objects; the pointers below only borrow them and stay valid as long as this
  // fixture keeps its scene.
  engine::Scene scene;
  SettingsUI* menu = nullptr;
  engine::Image* panel = nullptr;
  engine::Image* sound = nullptr;
  engine::Image* vibration = nullptr;
  engine::GameObject* speed = nullptr;
  engine::AudioSource* music = nullptr;

  Menu() {
    // Creation and wiring happen inside one batch, so the references, the clip and playOnAwake are
    // all set by the time it ends.
    scene.BeginBatch();
    auto* menuObject = scene.CreateObject("Settings");
    panel = scene.CreateObject("Panel", &menuObject->transform())->AddComponent<engine::Image>();
    panel->SetFillAmount(0.0f);
    sound = scene.CreateObject("Sound", &panel->transform())->AddComponent<engine::Image>();
    vibration = scene.CreateObject("Vibration", &panel->transform())->AddComponent<engine::Image>();
    speed = scene.CreateObject("Speed", &panel->transform());
    for (engine::GameObject* icon : {&sound->gameObject(), &vibration->gameObject(), speed}) icon->SetActive(false);
    menu = menuObject->AddComponent<SettingsUI>();
    menu->backGroundImage = panel;
    menu->soundButton = sound;
    menu->vibrationButton = vibration;
    // The speed control is listed here rather than in a field of its own, and must show and hide
    // together with the two icons.
    menu->panelControls = {speed};
    menu->soundOpenSprite = Named("sound_on");
    menu->soundCloseSprite = Named("sound_off");
    menu->vibrationOpenSprite = Named("vibration_on");
    menu->vibrationCloseSprite = Named("vibration_off");
    auto* musicObject = scene.CreateObject("Music");
    music = musicObject->AddComponent<engine::AudioSource>();
    music->clip = engine::AudioClip::Synthesize("music");
    music->loop = true;
    music->playOnAwake = true;
    musicObject->AddComponent<BackGroundSound>();
    scene.EndBatch();
    scene.Frame(kFrame);
  }
  // Not the opposite of IconsHidden: with only some of the three active, both return false, so a
  // half-switched panel passes neither check.
  bool IconsShown() const {
    return sound->gameObject().activeSelf() && vibration->gameObject().activeSelf() && speed->activeSelf();
  }
  bool IconsHidden() const {
    return !sound->gameObject().activeSelf() && !vibration->gameObject().activeSelf() && !speed->activeSelf();
  }
};

TEST(SettingsUI, IconsAppearOnceThePanelHasOpenedAndVanishAtOnce) {
  Menu m;
  m.menu->OpenSettingsMenu();
  EXPECT_TRUE(m.menu->isOpened);
  int frames = 0;
  // The limit of 60 frames ends the loop if the icons never appear. Inside it, the fill must be
  // below 1 for as long as they are missing.
  while (!m.IconsShown() && frames < 60) {
    EXPECT_LT(m.panel->fillAmount(), 1.0f);
    m.scene.Frame(kFrame);
    ++frames;
  }
  // At 60 frames a second, 0.25 s is 15 frames.
  EXPECT_EQ(frames, 15) << "0.25 s of fill";
  EXPECT_FLOAT_EQ(m.panel->fillAmount(), 1.0f);
  m.scene.Frame(kFrame);
  EXPECT_NEAR(m.panel->transform().localScale().x, 1.0f, 1e-4f) << "the shake ends where it began";

  // The same method opens and closes, depending on isOpened.
  m.menu->OpenSettingsMenu();
  EXPECT_FALSE(m.menu->isOpened);
  EXPECT_TRUE(m.IconsHidden()) << "closing hides the icons in the same frame";
  m.scene.Frame(kFrame);
  EXPECT_LT(m.panel->fillAmount(), 1.0f) << "the close tween starts from 1";
  // With the frame above this makes 16, one more than the 15 a quarter second needs.
  for (int i = 0; i < 15; ++i) m.scene.Frame(kFrame);
  EXPECT_FLOAT_EQ(m.panel->fillAmount(), 0.0f);
}

TEST(SettingsUI, TheSoundSwitchStopsAndResumesTheMusic) {
  Menu m;
  // Checked first because the rest of the test relies on the music component having found the
  // source on its own object.
  ASSERT_EQ(BackGroundSound::istance.Get()->audioSource.Get(), m.music);
  EXPECT_TRUE(m.music->isPlaying());
  // The switch prints a line, which is part of what is checked: one text for switching off,
  // another for switching on.
  testing::internal::CaptureStdout();
  m.menu->SoundButton();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "yey\n");
  EXPECT_FALSE(m.menu->isSoundOpen);
  EXPECT_FALSE(SettingsUI::SoundIsOn()) << "the mines dig silently";
  EXPECT_FALSE(m.music->isPlaying());
  EXPECT_EQ(m.sound->sprite->name(), "sound_off");
  EXPECT_TRUE(m.menu->isVibarationOpen);

  testing::internal::CaptureStdout();
  m.menu->SoundButton();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "yeyelse\n");
  EXPECT_TRUE(SettingsUI::SoundIsOn());
  EXPECT_TRUE(m.music->isPlaying());
  // One play came from playOnAwake and the second from switching back on, so this is a new start
  // and not the end of a pause.
  EXPECT_EQ(m.music->playCount(), 2) << "the music starts again";
  EXPECT_EQ(m.sound->sprite->name(), "sound_on");
}

TEST(SettingsUI, TheVibrationSwitchLeavesTheSoundAlone) {
  Menu m;
  m.menu->VibrationButton();
  EXPECT_FALSE(SettingsUI::VibrationIsOn());
  EXPECT_EQ(m.vibration->sprite->name(), "vibration_off");
  EXPECT_TRUE(SettingsUI::SoundIsOn());
  EXPECT_TRUE(m.music->isPlaying());
  // Still 1: the music was not stopped and restarted along the way.
  EXPECT_EQ(m.music->playCount(), 1);
  m.menu->VibrationButton();
  EXPECT_TRUE(SettingsUI::VibrationIsOn());
  EXPECT_EQ(m.vibration->sprite->name(), "vibration_on");
}

TEST(SettingsUI, EveryLevelStartsWithBothSwitchesOn) {
  // Switched off in the level file (or left off by a menu of the last level):
  // the start of the level turns both on again.
  engine::Scene scene;
  auto* menu = scene.CreateObject("Settings")->AddComponent<SettingsUI>();
  menu->isSoundOpen = false;
  menu->isVibarationOpen = false;
  // The instance is already set before the first frame; the switches are only reset by that frame.
  EXPECT_EQ(SettingsUI::istance.Get(), menu);
  scene.Frame(kFrame);
  EXPECT_TRUE(SettingsUI::SoundIsOn());
  EXPECT_TRUE(SettingsUI::VibrationIsOn());
}

TEST(SpeedSwitch, TogglesTheGameSpeedAndSaysWhichIsOn) {
  engine::Scene scene;
  auto* o = scene.CreateObject("speed");
  auto* label = o->AddComponent<engine::Text>();
  auto* speed = o->AddComponent<SpeedSwitch>();
  speed->fastSpeed = 2.0f;
  speed->label = label;
  scene.Frame(kFrame);
  EXPECT_EQ(label->text, "SPEED x1");
  speed->Toggle();
  EXPECT_EQ(scene.clock().timeScale(), 2.0f);
  // The time scale changes inside Toggle, but the label is read after another frame.
  scene.Frame(kFrame);
  EXPECT_EQ(label->text, "SPEED x2");
  speed->Toggle();
  EXPECT_EQ(scene.clock().timeScale(), 1.0f);
}

}  // namespace

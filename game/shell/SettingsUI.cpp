/*
 * Runs the settings panel and holds the sound and vibration switches. Awake publishes the menu
 * through istance, which the static queries read, so callers such as Mine need no reference to it.
 * OpenSettingsMenu animates the panel and decides when ShowIcons runs, while the two button
 * operations flip a flag and swap the matching sprite. The sound button also reaches the music
 * through BackGroundSound::istance.
 */
#include "game/shell/SettingsUI.h"

#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/shell/BackGroundSound.h"

BOTFORGE_REGISTER_COMPONENT(SettingsUI, engine::Field("backGroundImage", &SettingsUI::backGroundImage),
                            engine::Field("soundButton", &SettingsUI::soundButton),
                            engine::Field("vibrationButton", &SettingsUI::vibrationButton),
                            engine::Field("isOpened", &SettingsUI::isOpened),
                            engine::Field("vibrationOpenSprite", &SettingsUI::vibrationOpenSprite),
                            engine::Field("vibrationCloseSprite", &SettingsUI::vibrationCloseSprite),
                            engine::Field("soundOpenSprite", &SettingsUI::soundOpenSprite),
                            engine::Field("soundCloseSprite", &SettingsUI::soundCloseSprite),
                            engine::Field("isSoundOpen", &SettingsUI::isSoundOpen),
                            engine::Field("isVibarationOpen", &SettingsUI::isVibarationOpen),
                            engine::Field("panelControls", &SettingsUI::panelControls),
                            engine::Operation("OpenSettingsMenu", &SettingsUI::OpenSettingsMenu),
                            engine::Operation("SoundButton", &SettingsUI::SoundButton),
                            engine::Operation("VibrationButton", &SettingsUI::VibrationButton));

bool SettingsUI::SoundIsOn() {
  SettingsUI* menu = istance.Get();
  return !menu || menu->isSoundOpen;
}

bool SettingsUI::VibrationIsOn() {
  SettingsUI* menu = istance.Get();
  return !menu || menu->isVibarationOpen;
}

void SettingsUI::Awake() { istance = this; }

void SettingsUI::Start() {
  // Both flags are registered fields and may arrive with other values; Start overwrites them, so a
  // level begins with both on.
  isSoundOpen = true;
  isVibarationOpen = true;
}

void SettingsUI::OpenSettingsMenu() {
  engine::Image* panel = backGroundImage.Get();
  // Flipped first, so everything below reads the state being entered: true means the menu is now
  // opening.
  isOpened = !isOpened;
  if (panel) ShakePanel(*panel);
  // Opening runs the fill from 0.01 to 1. Closing starts from 1 whatever the fill is at that
  // moment and ends at 0.
  const float from = isOpened ? kOpenFrom : 1.0f;
  const float to = isOpened ? 1.0f : 0.0f;
  if (panel) {
    // The tween's callbacks hold a Ref, so if the image goes away mid-run the getter returns 0 and
    // the setter does nothing.
    engine::Ref<engine::Image> image(panel);
    auto fill = engine::Tweens::Float(
                    *panel, [image] { return image ? image->fillAmount() : 0.0f; },
                    [image](float v) {
                      if (engine::Image* i = image.Get()) i->SetFillAmount(v);
                    },
                    to, kMenuSeconds)
                    .From(from);
    if (isOpened) {
      // Opening shows the icons only when the fill completes; the menu is held by Ref, since it
      // may be gone by then.
      fill.OnComplete([self = engine::Ref<SettingsUI>(this)] {
        if (SettingsUI* menu = self.Get()) menu->ShowIcons(true);
      });
    }
  } else if (isOpened) {
    ShowIcons(true);  // a menu without its panel still switches
  }
  // Closing hides the icons at once, without waiting for the fill to run down.
  if (!isOpened) ShowIcons(false);
}

void SettingsUI::ShakePanel(engine::Image& panel) {
  engine::Tweens::ShakeScale(panel.transform(), kMenuSeconds, engine::Vec3(kShakeStrength), kShakeVibrato,
                             kShakeRandomness, true);
}

void SettingsUI::ShowIcons(bool shown) {
  if (engine::Image* icon = soundButton.Get()) icon->gameObject().SetActive(shown);
  if (engine::Image* icon = vibrationButton.Get()) icon->gameObject().SetActive(shown);
  // Entries whose object is empty or gone are skipped, so a menu with only some controls still
  // works.
  for (const auto& control : panelControls)
    if (engine::GameObject* object = control.Get()) object->SetActive(shown);
}

void SettingsUI::ShowSprite(const engine::Ref<engine::Image>& icon, const engine::SpritePtr& sprite) {
  if (engine::Image* image = icon.Get()) image->sprite = sprite;
}

void SettingsUI::SoundButton() {
  // music stays null without a BackGroundSound or its source; the flag and the icon still switch.
  engine::AudioSource* music = nullptr;
  if (BackGroundSound* background = BackGroundSound::istance.Get()) music = background->audioSource.Get();
  if (isSoundOpen) {
    // Only the music is switched directly; a mine asks SoundIsOn at each dig, so the flag below is
    // enough for it.
    if (music) music->SetEnabled(false);
    isSoundOpen = false;
    ShowSprite(soundButton, soundCloseSprite);
    std::puts("yey");
  } else {
    if (music) music->SetEnabled(true);
    isSoundOpen = true;
    ShowSprite(soundButton, soundOpenSprite);
    std::puts("yeyelse");
  }
  // Output that isn't going to a terminal is usually buffered, so flushing makes the line appear
  // at each press.
  std::fflush(stdout);
}

void SettingsUI::VibrationButton() {
  // The flag flips before the sprite is chosen, so the icon shows the new state: switching off
  // picks vibrationCloseSprite.
  isVibarationOpen = !isVibarationOpen;
  ShowSprite(vibrationButton, isVibarationOpen ? vibrationOpenSprite : vibrationCloseSprite);
}

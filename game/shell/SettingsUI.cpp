#include "game/shell/SettingsUI.h"

#include "engine/level/ComponentRegistry.h"

BOTFORGE_REGISTER_COMPONENT(SettingsUI, engine::Field("isSoundOpen", &SettingsUI::isSoundOpen),
                            engine::Field("isVibarationOpen", &SettingsUI::isVibarationOpen));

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
  isSoundOpen = true;
  isVibarationOpen = true;
}

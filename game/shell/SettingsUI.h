// The settings menu's switches. Other components read them through istance at
// the moment of use (the mines decide there whether to sound and vibrate).
// Both switches are on at the start of every level; nothing is stored.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class SettingsUI : public engine::Component {
 public:
  bool isSoundOpen = true;
  bool isVibarationOpen = true;

  // The menu of the current level, published when it is created.
  static inline engine::Ref<SettingsUI> istance;

  // No menu in the level (or not created yet) reads as both switches on.
  static bool SoundIsOn();
  static bool VibrationIsOn();

  void Awake() override;
  void Start() override;
};

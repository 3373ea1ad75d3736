// SettingsUI: the settings menu on the game screen. Its button opens and
// closes the panel (a short scale shake while the panel's fill runs from
// 0.01 to 1, or from 1 to 0, over 0.25 s); the sound and vibration icons
// appear once the panel has opened and vanish as soon as it starts closing.
// The two switches are flags other components read through istance at the
// moment of use (the mines decide there whether to sound and vibrate); the
// sound switch also stops and resumes the background music. Both switches
// are on at the start of every level; nothing is stored.
#pragma once
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class SettingsUI : public engine::Component {
 public:
  static constexpr float kMenuSeconds = 0.25f;
  static constexpr float kShakeStrength = 0.25f;
  static constexpr int kShakeVibrato = 1;
  static constexpr float kShakeRandomness = 90.0f;
  static constexpr float kOpenFrom = 0.01f;

  engine::Ref<engine::Image> backGroundImage;
  engine::Ref<engine::Image> soundButton;
  engine::Ref<engine::Image> vibrationButton;
  bool isOpened = false;
  engine::SpritePtr vibrationOpenSprite;
  engine::SpritePtr vibrationCloseSprite;
  engine::SpritePtr soundOpenSprite;
  engine::SpritePtr soundCloseSprite;
  bool isSoundOpen = true;
  bool isVibarationOpen = true;
  // Further controls of the panel (the speed switch, the frame-rate
  // readout), shown and hidden together with the two icons.
  std::vector<engine::Ref<engine::GameObject>> panelControls;

  // The menu of the current level, published when it is created.
  static inline engine::Ref<SettingsUI> istance;

  // No menu in the level (or not created yet) reads as both switches on.
  static bool SoundIsOn();
  static bool VibrationIsOn();

  void OpenSettingsMenu();
  void SoundButton();
  void VibrationButton();

  void Awake() override;
  void Start() override;

 private:
  void ShakePanel(engine::Image& panel);
  void ShowIcons(bool shown);
  static void ShowSprite(const engine::Ref<engine::Image>& icon, const engine::SpritePtr& sprite);
};

// Chest: a reward station revealed when its building is seized. Standing in
// it for about a second opens the reward panel; the panel's open control runs
// a short lottery over the reward icons, draws one reward by weight and
// creates its gifts next to an authored point. It can be opened again and
// again.
#pragma once
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/campaign/ChestUiElement.h"
#include "game/core/ISellectable.h"

class Chest : public engine::Component, public ISellectable {
 public:
  static constexpr int kLotteryRounds = 3;
  static constexpr float kIconSeconds = 0.1f;
  static constexpr float kOpenedSeconds = 1.0f;

  engine::Ref<engine::Image> processBar;
  engine::Ref<engine::Image> chestImage;
  engine::SpritePtr openedSprite;
  engine::SpritePtr closedSprite;
  engine::Ref<engine::Button> openButton;
  bool _playerIsHere = false;
  int totalChanse = 0;  // after start, the exclusive upper end of the draw
  int k = 0;            // the element chosen last; kept between openings
  engine::Ref<engine::GameObject> robotTransform;
  engine::Ref<engine::GameObject> robotLevel;
  std::vector<ChestUiElement> chestUiElements;
  engine::Ref<engine::GameObject> randomChestUi;

  void FillTheBar(PlayerController& playerController, bool playerIsHere) override;
  void CalculateChanse();
  // Bound to the reward panel's controls.
  void Open();
  void Exit();

  void Start() override;

 private:
  engine::Routine Fill();
  engine::Routine Lottery();
  engine::Routine FlashIcon(size_t element);
  void ShowIcon(size_t element, bool shown);
  void ShowPanel(bool shown);
  void ShowChest(const engine::SpritePtr& sprite);
  void SetOpenControl(bool interactable);
  void CreateGifts();
};

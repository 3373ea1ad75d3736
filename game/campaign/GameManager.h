// GameManager: the level's global values: the current day (read by the
// wave timer), the money and a wave flag, all authored on the level.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> gameManager;

  int day = 0;
  int money = 0;
  bool startWave = false;

  void Awake() override;
};

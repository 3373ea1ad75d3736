// OpenMachine: an unlock station. Standing in it for about a second fills its
// bar; then the object it guards grows into view, the next objects switch on
// and the station removes itself. Leaving early empties the bar.
#pragma once
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/ISellectable.h"

class OpenMachine : public engine::Component, public ISellectable {
 public:
  static constexpr float kGrowFromScale = 0.01f;
  static constexpr float kGrowSeconds = 1.0f;

  engine::Ref<engine::GameObject> openObject;
  std::vector<engine::Ref<engine::GameObject>> canOppenObects;
  engine::Ref<engine::Image> processBar;
  bool _playerIsHere = false;

  void FillTheBar(PlayerController& playerController, bool playerIsHere) override;

 private:
  engine::Routine Fill();
  void Unlock();
  void RevealOpenObject();
};

// CloseSpawnAnim: ends the spawn state of its object's animation controller.
// The object's own animation calls CloseAnim.
#pragma once
#include "engine/scene/Component.h"

class CloseSpawnAnim : public engine::Component {
 public:
  void CloseAnim();
};

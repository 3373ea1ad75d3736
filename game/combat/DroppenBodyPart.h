// DroppenBodyPart: lets a dropped collectable fall under physics until it
// first touches something that is not a soldier; then it settles there and
// its box becomes a pick-up volume.
#pragma once
#include "engine/scene/Component.h"

class DroppenBodyPart : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

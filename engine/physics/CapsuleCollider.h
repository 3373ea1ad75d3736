// A capsule volume: height is end to end, caps included; direction is the
// local axis it lies along (0 = x, 1 = y, 2 = z; anything else reads as y).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  void SetRadius(float r) { radius = r; }
  void SetHeight(float h) { height = h; }
  ColliderShape shape() const override;
};

}  // namespace engine

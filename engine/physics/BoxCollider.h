// A box volume; size is the full edge length on each local axis.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};
  void SetSize(const Vec3& s) { size = s; }
  ColliderShape shape() const override;
};

}  // namespace engine

// One collision of one particle with a physics volume, in world space.
#pragma once
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

struct ParticleCollisionEvent {
  Vec3 intersection{0.0f};
  Vec3 normal{0.0f};
  Vec3 velocity{0.0f};  // of the particle as it hit
  Ref<GameObject> colliderObject;
  Ref<Collider> collider;
};

}  // namespace engine

// ParticleCollisionInstance: a particle projectile. Fired toward a target, it
// hurts whatever unit its particles touch and places impact effects at the
// collision points.
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/ParticleCollisionEvent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SmallBlockPool.h"
#include "game/core/Assets.h"

// Its lists come from the small-block pool, as a particle effect's do.
class ParticleCollisionInstance : public engine::Component {
 public:
  engine::SmallBlockVector<TemplateAsset> EffectsOnCollision;
  float DestroyTimeDelay = 5.0f;
  bool UseWorldSpacePosition = false;
  float Offset = 0.0f;
  engine::Vec3 rotationOffset{0.0f};
  bool useOnlyRotationOffset = true;
  bool UseFirePointRotation = false;
  bool DestoyMainEffect = true;
  engine::Ref<engine::ParticleSystem> part;
  engine::SmallBlockVector<engine::ParticleCollisionEvent> collisionEvents;
  engine::Ref<engine::ParticleSystem> ps;
  int damage = 0;
  engine::Vec3 shootDir{0.0f};
  float moveSpeed = 0.0f;

  void Setup(const engine::Vec3& shootDirection, engine::Transform& target);

  void Start() override;
  void Update() override;
  void OnParticleCollision(engine::GameObject& other) override;
  BOTFORGE_RECYCLABLE(ParticleCollisionInstance)

 private:
  bool hit_ = false;
  void PlaceEffect(const TemplateAsset& effect, const engine::ParticleCollisionEvent& hit);
};

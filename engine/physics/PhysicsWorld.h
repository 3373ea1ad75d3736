// PhysicsWorld: the scene's physics on Bullet. Steps in frame phase 3 and
// then dispatches trigger enter/stay/exit reports, sorted by the serials of
// the pair so that every run is the same.
#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Collider;
class Scene;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // Layers by name (up to 32); the level sets them and the collision matrix.
  int LayerIndex(const std::string& name) const;  // -1 if unknown
  int AddLayer(const std::string& name);
  const std::string& LayerName(int layer) const;
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  // Casts ignore triggers unless asked; layerMask is a bit per layer.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask = ~0u, bool hitTriggers = false) const;
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                  uint32_t layerMask = ~0u, bool hitTriggers = false) const;
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = ~0u,
                                       bool hitTriggers = true) const;

  void FixedStep(Scene& scene, float dt) override;
};

}  // namespace engine

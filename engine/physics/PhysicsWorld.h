// PhysicsWorld: the scene's physics on Bullet, a SceneSystem stepped in frame
// phase 3 after FixedUpdate. Components reach it with
// scene().RequireSystem<PhysicsWorld>(); volumes and bodies join it in
// OnEnable and leave it in OnDisable.
//
// One step:
//   1. sync from the scene: transforms moved by game code (Transform::version)
//      move their bodies and volumes (teleports keep velocity); changed
//      authored fields, layers and parents rebuild what they touch
//   2. queued forces and MovePosition targets are applied
//   3. Bullet steps once by dt (contacts, solver, integration)
//   4. dynamic bodies write their poses back to their transforms
//   5. trigger reports: the trigger pairs Bullet's broadphase proposed in the
//      step were tested for a true overlap (exactly for spheres, by GJK
//      otherwise, at the poses of the start of the step); they are sorted by the pair's collider serials and
//      compared with the last step's: new pairs report Enter, kept pairs
//      Stay, lost pairs Exit. Game code runs here, never inside Bullet's
//      callbacks.
//
// Report rules:
//   - a pair is at least one trigger, at least one volume moving with a
//     Rigidbody (kinematic or not), on layers that collide, not two volumes
//     of the same body, and the shapes truly overlap (distance below 0);
//   - each side's report goes to the active, enabled components of its
//     volume's object and of its body's object when that is an ancestor,
//     told the other volume; the lower serial's side is told first;
//   - a volume that is disabled, deactivated or destroyed leaves without an
//     Exit, also in the middle of a dispatch; a component disabled,
//     deactivated or destroyed by an earlier report gets no further reports.
//     Destroy() counts from the call (not from the end of the frame): a
//     volume or component queued for destruction reports nothing more.
//
// Drawing between steps: each body keeps its poses of the last two steps. A
// body the game moved outside a step (anywhere but FixedUpdate: a spawn, a
// pool, a level, a script setting its transform) starts its next step from
// there, so nothing is drawn sliding from where it was.
//
// Bodies never sleep, so a resting body inside a trigger keeps reporting Stay.
// Casts and overlaps see the poses of the last step (or of the last
// SyncTransforms).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Collider;
class Rigidbody;
class Scene;
class Transform;
struct ColliderBinding;
struct BodyBinding;
struct BulletWorld;
class TriggerReporter;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
 public:
  // Takes the level's layers, collision matrix and gravity when the scene has
  // LevelSettings.
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Layers by name (up to 32); the level sets them and the collision matrix.
  int LayerIndex(const std::string& name) const { return layers_.LayerIndex(name); }
  int AddLayer(const std::string& name) { return layers_.AddLayer(name); }
  bool SetLayerName(int layer, const std::string& name) { return layers_.SetLayerName(layer, name); }
  const std::string& LayerName(int layer) const { return layers_.LayerName(layer); }
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const { return layers_.LayersCollide(a, b); }
  // Bits of the named layers, for the casts' layerMask; unknown names add nothing.
  uint32_t LayerMask(std::span<const std::string> names) const;
  uint32_t LayerMask(const std::vector<std::string>& names) const { return LayerMask(std::span(names)); }

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  // Casts ignore triggers unless asked; layerMask is a bit per layer. The
  // direction need not be unit length; a zero direction hits nothing.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask = ~0u, bool hitTriggers = false) const;
  // A sphere swept from origin; volumes it already overlaps at the start are
  // not hit. distance is how far the centre travelled.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                  uint32_t layerMask = ~0u, bool hitTriggers = false) const;
  // Volumes touching or inside the sphere, in serial order.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = ~0u,
                                       bool hitTriggers = true) const;

  // Picks up transforms moved since the last step, for casts made before the next.
  void SyncTransforms();

  void BeforeFixedStep(Scene& scene) override;
  void FixedStep(Scene& scene, float dt) override;

  // Where the renderers draw a transform this frame, as a rigid change of
  // its world matrix (offset * localToWorldMatrix): the nearest body at or
  // above it that the last step moved, and nothing has moved since, is drawn
  // Clock::interpolationAlpha of the way from its pose of the step before to
  // that of the last step, and its descendants with it. False (drawn where it
  // is) for everything else, and always when the clock does not interpolate.
  bool DrawnOffset(const Transform& transform, Mat4& offset) const;
  // The world position the transform is drawn at.
  Vec3 DrawnPosition(const Transform& transform) const;
  void ComponentDestroyed(Component& component) override;

  // Trigger reports (Enter + Stay + Exit pairs) dispatched by the last step.
  size_t lastStepReports() const;
  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  std::unique_ptr<ColliderBinding> TakeKept(Collider& collider);
  bool Reattach(ColliderBinding& c);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);

  // Binding plumbing.
  void Attach(ColliderBinding& c);
  void Detach(ColliderBinding& c);
  void Rebind(ColliderBinding& c);
  BodyBinding* FindBody(const Collider& collider, const BodyBinding* skip = nullptr) const;
  void ApplyBodySettings(BodyBinding& b);
  void RefreshBodyFilter(BodyBinding& b);
  void RefilterAll();

  // The step.
  void SyncFromScene();
  void SyncBody(BodyBinding& b);
  void SyncCollider(ColliderBinding& c);
  void ApplyQueuedInput();
  void PlaceAttachedTriggers(BodyBinding& b);
  void WriteBackBodies();
  void UpdateStaleAabbs() const;
  // A shape, a compound or a proxy changed: bounds are remade from scratch.
  void BoundsRemade();

  // Drawing between steps.
  void StartDrawnPoses();
  void EndDrawnPoses();
  const BodyBinding* BodyAtOrAbove(const Transform& transform) const;

  PhysicsLayers layers_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::unique_ptr<TriggerReporter> reporter_;
  std::unique_ptr<BulletWorld> bullet_;
  std::vector<std::unique_ptr<ColliderBinding>> colliders_;
  std::vector<std::unique_ptr<BodyBinding>> bodies_;
  // Volumes of their own switched off (pooled objects): shape and Bullet
  // object wait here for the volume to come back.
  std::vector<std::unique_ptr<ColliderBinding>> kept_;
  mutable bool aabbsStale_ = false;
  size_t lastReports_ = 0;
  const Scene& scene_;
  uint64_t steps_ = 0;
  // The bodies by transform, sorted, remade after bodies come or go.
  mutable std::vector<std::pair<const Transform*, const BodyBinding*>> bodiesByTransform_;
  mutable bool bodiesByTransformStale_ = true;
};

}  // namespace engine

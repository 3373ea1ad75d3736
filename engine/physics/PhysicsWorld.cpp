#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/LevelSettings.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/PhysicsBindings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerReporter.h"
#include "engine/math/Rotation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr float kAngularDamping = 0.05f;
constexpr float kMinimumMass = 1e-4f;
// Bullet rounds a box's edges by its margin. Solid boxes keep Bullet's usual
// margin for stable contacts; triggers take a thin one so overlaps near edges
// and corners stay within a few millimetres of the true box.
constexpr float kSolidBoxMargin = 0.04f;
constexpr float kTriggerBoxMargin = 0.002f;
constexpr float kLongestCast = 1e6f;

// Takes entry i out of a list whose entries know their place in it: the
// last entry fills the gap and learns its new index.
template <class Binding>
std::unique_ptr<Binding> SwapOut(std::vector<std::unique_ptr<Binding>>& list, size_t i) {
  std::unique_ptr<Binding> taken = std::move(list[i]);
  if (i + 1 != list.size()) {
    list[i] = std::move(list.back());
    list[i]->index = i;
  }
  list.pop_back();
  return taken;
}

btTransform BodyPose(const Rigidbody& rb) {
  const Transform& t = rb.transform();
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

btTransform ColliderPose(const Collider& c) {
  return btTransform(ToBt(c.transform().rotation()), ToBt(ColliderWorldCenter(c)));
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g, bool trigger) {
  switch (g.kind) {
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(g.halfExtents));
      const float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
      box->setMargin(std::min(trigger ? kTriggerBoxMargin : kSolidBoxMargin, smallest * 0.5f));
      return box;
    }
    case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(g.radius);
    case ColliderShape::Kind::Capsule: {
      const float segment = g.halfSegment * 2.0f;
      if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, segment);
      if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, segment);
      return std::make_unique<btCapsuleShape>(g.radius, segment);
    }
  }
  return nullptr;
}

// Takes the volume's new scale; returns its shape at that size.
std::unique_ptr<btCollisionShape> Resize(ColliderBinding& c) {
  c.builtScale = c.collider->transform().lossyScale();
  c.geometry = ColliderGeometry::Of(c.builtShape, c.builtScale);
  return MakeShape(c.geometry, c.builtTrigger);
}

ColliderBinding* ColliderOf(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject ? static_cast<ColliderBinding*>(o->getUserPointer()) : nullptr;
}
BodyBinding* BodyOf(const btCollisionObject* o) {
  return o->getUserIndex() == kBodyObject ? static_cast<BodyBinding*>(o->getUserPointer()) : nullptr;
}
// Only trigger volumes have their own objects without contact response.
bool IsTriggerObject(const btCollisionObject* o) { return !o->hasContactResponse(); }
// The volume behind a Bullet object; child is the compound child index for bodies.
ColliderBinding* VolumeAt(const btCollisionObject* o, int child) {
  if (ColliderBinding* c = ColliderOf(o)) return c;
  if (BodyBinding* b = BodyOf(o))
    if (child >= 0 && child < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(child)];
  return nullptr;
}

// Which Bullet pairs are worth a narrow phase: layers that collide, never two
// volumes of one body; solid pairs need a dynamic body, trigger pairs a body.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const Side a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Side b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
  }

 private:
  struct Side {
    bool trigger = false;
    const BodyBinding* body = nullptr;
    bool dynamic = false;
  };
  static Side Describe(const btCollisionObject* o) {
    if (const ColliderBinding* c = ColliderOf(o)) return {c->trigger(), c->body, false};
    if (const BodyBinding* b = BodyOf(o)) return {false, b, b->dynamic()};
    return {};
  }
};

// Layer mask and trigger choice of a cast.
struct CastFilter {
  uint32_t mask = ~0u;
  bool hitTriggers = false;

  bool Accepts(const btCollisionObject* o) const {
    if (const ColliderBinding* c = ColliderOf(o))
      return (hitTriggers || !c->trigger()) && (mask & PhysicsLayers::Bit(c->layer));
    return BodyOf(o) != nullptr;  // its volumes are checked one by one
  }
  Collider* Resolve(const btCollisionObject* o, int child) const {
    ColliderBinding* c = VolumeAt(o, child);
    if (!c || !(mask & PhysicsLayers::Bit(c->layer)) || (c->trigger() && !hitTriggers)) return nullptr;
    return c->collider;
  }
};

struct ClosestRay final : btCollisionWorld::RayResultCallback {
  CastFilter filter;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = filter.Resolve(r.m_collisionObject, child);
    if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
  CastFilter filter;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = filter.Resolve(r.m_hitCollisionObject, child);
    // A volume the sphere starts in is not a hit.
    if (!c || r.m_hitFraction <= 0 || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  CastFilter filter;
  const btCollisionObject* query = nullptr;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    const bool queryFirst = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = queryFirst ? w1 : w0;
    if (Collider* c = filter.Resolve(other->getCollisionObject(), queryFirst ? index1 : index0)) found.push_back(c);
    return 0;
  }
};

// Sets a Bullet object's filter in place. Its pairs were admitted under the
// old filter, so its proxy is made anew (which finds its overlaps again);
// removing and re-adding the object would cost a search of the world's lists.
void SetFilter(btCollisionWorld& world, btCollisionObject& o, int group, int mask) {
  btBroadphaseProxy& proxy = *o.getBroadphaseHandle();
  if (proxy.m_collisionFilterGroup == group && proxy.m_collisionFilterMask == mask) return;
  proxy.m_collisionFilterGroup = group;
  proxy.m_collisionFilterMask = mask;
  world.refreshBroadphaseProxy(&o);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether two convex volumes truly overlap (distance below 0). GJK on the
// shapes' cores decides, the margins added back; a trigger needs no contact
// points, so no penetration depth is worked out.
bool ConvexOverlap(const btConvexShape* s0, const btTransform& t0, const btConvexShape* s1, const btTransform& t1) {
  btGjkEpaSolver2::sResults r;
  if (btGjkEpaSolver2::Distance(s0, t0, s1, t1, t1.getOrigin() - t0.getOrigin(), r))
    return r.distance < s0->getMargin() + s1->getMargin();
  if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
  // GJK gave up on a degenerate case: let EPA decide.
  return btGjkEpaSolver2::Penetration(s0, t0, s1, t1, t1.getOrigin() - t0.getOrigin(), r);
}

// A volume as Bullet holds it: its own object, or one child of a body's compound.
struct Volume {
  ColliderBinding* binding;
  const btConvexShape* shape;
  const btTransform& pose;
};

// A sphere overlaps a volume when the volume's closest point to its centre
// lies within its radius: exact, and far cheaper than GJK.
bool SphereOverlap(const Volume& sphere, const Volume& other) {
  const Vec3 local = FromBt(other.pose.invXform(sphere.pose.getOrigin()));
  const Vec3 gap = local - other.binding->geometry.ClosestLocalPoint(local);
  const float r = sphere.binding->geometry.radius;
  return glm::dot(gap, gap) < r * r;
}

bool VolumesOverlap(const Volume& a, const Volume& b) {
  if (a.binding->geometry.kind == ColliderShape::Kind::Sphere) return SphereOverlap(a, b);
  if (b.binding->geometry.kind == ColliderShape::Kind::Sphere) return SphereOverlap(b, a);
  return ConvexOverlap(a.shape, a.pose, b.shape, b.pose);
}

// A body's solid volumes meet many triggers in a step: each one's world pose
// is made once a step, on first use.
template <class F>
void ForEachVolume(const btCollisionObject* o, uint64_t step, F&& f) {
  if (ColliderBinding* c = ColliderOf(o)) {
    f(Volume{c, static_cast<const btConvexShape*>(c->shape.get()), o->getWorldTransform()});
    return;
  }
  if (BodyBinding* b = BodyOf(o))
    for (ColliderBinding* c : b->solids) {
      if (c->stepPoseAt != step) {
        c->stepPose = o->getWorldTransform() * c->localPose;
        c->stepPoseAt = step;
      }
      f(Volume{c, static_cast<const btConvexShape*>(c->shape.get()), c->stepPose});
    }
}

// Nothing authored changed and the transform has not moved since the last sync.
bool BodyUnchanged(const BodyBinding& b) {
  const Rigidbody& rb = *b.rigidbody;
  return rb.mass == b.builtMass && rb.isKinematic == b.builtKinematic && rb.useGravity == b.builtGravity &&
         rb.freezeRotation == b.builtFreeze && rb.transform().version() == b.syncedVersion;
}
bool ColliderUnchanged(const ColliderBinding& c) {
  const Collider& col = *c.collider;
  return col.gameObject().layer() == c.layer && col.isTrigger == c.builtTrigger && col.center == c.builtCenter &&
         col.transform().version() == c.syncedVersion && col.shape() == c.builtShape;
}

}  // namespace

// Bullet hands every broadphase pair to the near callback during its step.
// Solid pairs get Bullet's contacts; pairs with a trigger get an exact
// overlap test instead and no contact manifold (so nothing goes stale).
class TriggerAwareDispatcher final : public btCollisionDispatcher {
 public:
  TriggerAwareDispatcher(btCollisionConfiguration* configuration, TriggerReporter& reporter, const PhysicsLayers& layers)
      : btCollisionDispatcher(configuration), reporter_(reporter), layers_(layers) {
    setNearCallback(&TriggerAwareDispatcher::NearCallback);
  }
  void BeginStep() { ++step_; }

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!IsTriggerObject(a) && !IsTriggerObject(b)) {
      btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
      return;
    }
    // The broadphase keeps pairs of its fattened bounds, most of a crowd's
    // apart: the objects' own bounds (of this step's poses) rule those out.
    const btBroadphaseProxy& p0 = *pair.m_pProxy0;
    const btBroadphaseProxy& p1 = *pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax)) return;
    static_cast<TriggerAwareDispatcher&>(dispatcher).FindOverlaps(a, b);
  }

  void FindOverlaps(const btCollisionObject* a, const btCollisionObject* b) {
    ForEachVolume(a, step_, [&](const Volume& va) {
      ForEachVolume(b, step_, [&](const Volume& vb) {
        if (!layers_.LayersCollide(va.binding->layer, vb.binding->layer)) return;
        if (VolumesOverlap(va, vb)) reporter_.Add(*va.binding->collider, *vb.binding->collider);
      });
    });
  }

  TriggerReporter& reporter_;
  const PhysicsLayers& layers_;
  uint64_t step_ = 0;
};

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// The place first: a moving body differs there, and its basis often does not.
bool SameBits(const btTransform& a, const btTransform& b) {
  return SameBits(a.getOrigin(), b.getOrigin()) && std::memcmp(&a.getBasis(), &b.getBasis(), sizeof(btMatrix3x3)) == 0;
}

StillPose* StillPoseOf(const btCollisionObject* o) {
  if (ColliderBinding* c = ColliderOf(o)) return &c->still;
  if (BodyBinding* b = BodyOf(o)) return &b->still;
  return nullptr;
}

// No body here uses continuous collision, so Bullet's per-body predictive
// contact pass (a full extra integration of every body) is skipped.
//
// Most of a quiet level stands still: kinematic bodies at rest and the
// volumes they carry. Bullet derives their bounds and velocities afresh every
// step; where its inputs are bit for bit those of the last time, the result
// would be too, so the last one is used again. The broadphase still gets
// every call it would have had, so its pairs come in the same order.
class DiscreteWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void createPredictiveContacts(btScalar) override {}

  // Raised whenever a shape, a compound's children or a proxy is remade: the
  // bounds of before no longer follow from the pose alone.
  uint64_t shapeEpoch = 1;

  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
      // Dynamic bodies are nearly always on the move: not worth the check.
      StillPose* still = o->isStaticOrKinematicObject() ? StillPoseOf(o) : nullptr;
      if (still && BoundsHold(*o, *still)) {
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        const btVector3 min = proxy->m_aabbMin, max = proxy->m_aabbMax;
        getBroadphase()->setAabb(proxy, min, max, getDispatcher());
        continue;
      }
      updateSingleAabb(o);
      // Bounds too large to be believed switch the object off and reach no proxy.
      if (still && o->getActivationState() != DISABLE_SIMULATION) TakeBounds(*o, *still);
    }
  }

  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
      if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
      StillPose* still = StillPoseOf(body);
      if (still && VelocityHolds(*body, timeStep, *still)) continue;
      if (still) {
        still->to = body->getWorldTransform();
        still->stood = SameBits(body->getInterpolationWorldTransform(), still->to);
      }
      body->saveKinematicState(timeStep);
      if (still) {
        still->dt = timeStep;
        still->linear = body->getLinearVelocity();
        still->angular = body->getAngularVelocity();
        still->velocityKnown = true;
      }
    }
  }

 private:
  // Static and kinematic objects' bounds follow from their shape and pose
  // alone (a dynamic body's are widened over its motion).
  bool BoundsHold(const btCollisionObject& o, const StillPose& still) const {
    return still.boundsEpoch == shapeEpoch && still.boundsShape == o.getCollisionShape() &&
           SameBits(still.boundsPose, o.getWorldTransform());
  }
  void TakeBounds(const btCollisionObject& o, StillPose& still) const {
    still.boundsEpoch = shapeEpoch;
    still.boundsShape = o.getCollisionShape();
    still.boundsPose = o.getWorldTransform();
  }
  // Bullet would work the velocity out of the same two poses again, and what
  // it would write (velocities, the pose the next move starts from) is there.
  static bool VelocityHolds(const btRigidBody& body, btScalar timeStep, const StillPose& still) {
    const btTransform& start = body.getInterpolationWorldTransform();
    return still.velocityKnown && still.stood && still.dt == timeStep && SameBits(still.to, start) &&
           SameBits(start, body.getWorldTransform()) &&
           SameBits(still.linear, body.getLinearVelocity()) && SameBits(still.angular, body.getAngularVelocity()) &&
           SameBits(still.linear, body.getInterpolationLinearVelocity()) &&
           SameBits(still.angular, body.getInterpolationAngularVelocity());
  }
};

struct BulletWorld {
  BulletWorld(TriggerReporter& reporter, const PhysicsLayers& layers) : dispatcher(&configuration, reporter, layers) {}
  btDefaultCollisionConfiguration configuration;
  TriggerAwareDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  DiscreteWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

// --- set-up ---

PhysicsWorld::PhysicsWorld(Scene& scene)
    : reporter_(std::make_unique<TriggerReporter>()),
      bullet_(std::make_unique<BulletWorld>(*reporter_, layers_)),
      scene_(scene) {
  if (const auto* level = scene.GetSystem<LevelSettings>()) {
    for (size_t i = 0; i < level->layers.size() && i < PhysicsLayers::kMaxLayers; ++i)
      layers_.SetLayerName(static_cast<int>(i), level->layers[i]);
    for (auto [a, b] : level->ignoredCollisions) layers_.SetLayersCollide(a, b, false);
    gravity_ = level->gravity;
  }
  bullet_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bullet_->filter);
  bullet_->world.setForceUpdateAllAabbs(false);  // static volumes update when moved
  // Fat bounds stretched along the motion: fewer broadphase updates for movers.
  bullet_->broadphase.setVelocityPrediction(1.0f);
  bullet_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& k : kept_) k->collider->kept_ = nullptr;
  while (!colliders_.empty()) RemoveCollider(*colliders_.back()->collider);
  while (!bodies_.empty()) RemoveBody(*bodies_.back()->rigidbody);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (layers_.LayersCollide(a, b) == collide) return;
  layers_.SetLayersCollide(a, b, collide);
  RefilterAll();
}

uint32_t PhysicsWorld::LayerMask(std::span<const std::string> names) const {
  uint32_t mask = 0;
  for (auto& n : names) mask |= PhysicsLayers::Bit(layers_.LayerIndex(n));
  return mask;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  bullet_->world.setGravity(ToBt(g));
  for (auto& b : bodies_) ApplyBodySettings(*b);
}

size_t PhysicsWorld::lastStepReports() const { return lastReports_; }

void PhysicsWorld::BoundsRemade() {
  ++bullet_->world.shapeEpoch;
  aabbsStale_ = true;
}

// --- volumes ---

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.binding_) return;
  std::unique_ptr<ColliderBinding> owned = TakeKept(collider);
  if (!owned) owned = std::make_unique<ColliderBinding>();
  ColliderBinding& c = *owned;
  c.collider = &collider;
  c.index = colliders_.size();
  collider.binding_ = &c;
  colliders_.push_back(std::move(owned));
  c.body = FindBody(collider);
  if (!Reattach(c)) Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderBinding* c = collider.binding_;
  if (!c) return;
  reporter_->Forget(collider);
  collider.binding_ = nullptr;
  std::unique_ptr<ColliderBinding> owned = SwapOut(colliders_, c->index);
  if (owned->object && !owned->body) {
    // Pooled objects switch their volumes off and on: keep what Bullet needs.
    bullet_->world.removeCollisionObject(owned->object.get());
    owned->index = kept_.size();
    collider.kept_ = owned.get();
    kept_.push_back(std::move(owned));
  } else {
    Detach(*owned);
  }
}

std::unique_ptr<ColliderBinding> PhysicsWorld::TakeKept(Collider& collider) {
  ColliderBinding* k = collider.kept_;
  if (!k) return nullptr;
  collider.kept_ = nullptr;
  return SwapOut(kept_, k->index);
}

// A kept volume goes back into the world as it was, at its current pose,
// unless something it was built from changed while it was off.
bool PhysicsWorld::Reattach(ColliderBinding& c) {
  if (!c.object) return false;
  Collider& col = *c.collider;
  const bool unchanged = !c.body && c.builtShape == col.shape() && c.builtTrigger == col.isTrigger &&
                         c.builtCenter == col.center && c.builtScale == col.transform().lossyScale() &&
                         c.layer == col.gameObject().layer();
  if (!unchanged) {
    c.object.reset();
    c.shape.reset();
    return false;
  }
  c.syncedVersion = col.transform().version();
  btCollisionObject& o = *c.object;
  o.forceActivationState(ISLAND_SLEEPING);
  o.setWorldTransform(ColliderPose(col));
  bullet_->world.addCollisionObject(&o, static_cast<int>(PhysicsLayers::Bit(c.layer)),
                                    static_cast<int>(layers_.CollisionMask(c.layer)));
  BoundsRemade();
  return true;
}

void PhysicsWorld::Attach(ColliderBinding& c) {
  Collider& col = *c.collider;
  c.builtShape = col.shape();
  c.builtTrigger = col.isTrigger;
  c.builtCenter = col.center;
  c.builtScale = col.transform().lossyScale();
  c.layer = col.gameObject().layer();
  c.syncedVersion = col.transform().version();
  c.syncedLocalVersion = c.body ? col.transform().VersionBelow(c.body->rigidbody->transform()) : 0;
  c.geometry = ColliderGeometry::Of(c.builtShape, c.builtScale);
  c.shape = MakeShape(c.geometry, c.builtTrigger);
  const btTransform pose = ColliderPose(col);

  if (c.body) c.localPose = BodyPose(*c.body->rigidbody).inverse() * pose;
  if (c.body && !c.trigger()) {
    BodyBinding& b = *c.body;
    c.childIndex = b.compound->getNumChildShapes();
    b.compound->addChildShape(c.localPose, c.shape.get());
    b.solids.push_back(&c);
    ApplyBodySettings(b);
    return;
  }
  c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  o.setUserIndex(kColliderObject);
  o.setUserPointer(&c);
  int flags = c.trigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (c.body) {
    o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    o.forceActivationState(DISABLE_DEACTIVATION);
    o.setWorldTransform(c.body->body->getWorldTransform() * c.localPose);
    c.body->triggers.push_back(&c);
  } else {
    o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    o.forceActivationState(ISLAND_SLEEPING);
    o.setWorldTransform(pose);
  }
  bullet_->world.addCollisionObject(&o, static_cast<int>(PhysicsLayers::Bit(c.layer)),
                                    static_cast<int>(layers_.CollisionMask(c.layer)));
  BoundsRemade();
}

void PhysicsWorld::Detach(ColliderBinding& c) {
  BoundsRemade();
  if (c.object) {
    bullet_->world.removeCollisionObject(c.object.get());
    c.object.reset();
    if (c.body) std::erase(c.body->triggers, &c);
  } else if (c.body && c.childIndex >= 0) {
    BodyBinding& b = *c.body;
    const int i = c.childIndex;
    // Bullet moves the last child into the hole; the list mirrors it.
    b.compound->removeChildShapeByIndex(i);
    b.compound->recalculateLocalAabb();
    b.solids[static_cast<size_t>(i)] = b.solids.back();
    b.solids[static_cast<size_t>(i)]->childIndex = i;
    b.solids.pop_back();
    ApplyBodySettings(b);
  }
  c.childIndex = -1;
  c.shape.reset();
}

void PhysicsWorld::Rebind(ColliderBinding& c) {
  BodyBinding* body = FindBody(*c.collider);
  Detach(c);
  c.body = body;
  Attach(c);
}

BodyBinding* PhysicsWorld::FindBody(const Collider& collider, const BodyBinding* skip) const {
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->binding_ && rb->binding_ != skip)
        return rb->binding_;
  return nullptr;
}

// --- bodies ---

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.binding_) return;
  auto owned = std::make_unique<BodyBinding>();
  BodyBinding& b = *owned;
  b.rigidbody = &rb;
  b.index = bodies_.size();
  b.compound = std::make_unique<BodyCompound>();
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get());
  info.m_angularDamping = kAngularDamping;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kBodyObject);
  b.body->setUserPointer(&b);
  const btTransform pose = BodyPose(rb);
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.body->setLinearVelocity(ToBt(rb.velocity_));
  b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  b.written = pose;
  b.syncedVersion = rb.transform().version();
  b.steppedVersion = b.syncedVersion;
  b.fromPosition = b.toPosition = rb.transform().position();
  b.fromRotation = b.toRotation = rb.transform().rotation();
  rb.binding_ = &b;
  bodies_.push_back(std::move(owned));
  bodiesByTransformStale_ = true;
  ApplyBodySettings(b);

  // Volumes below that now move with this body join it.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
    if (c->binding_ && c->binding_->body != &b && FindBody(*c) == &b) Rebind(*c->binding_);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyBinding* b = rb.binding_;
  if (!b) return;
  rb.velocity_ = FromBt(b->body->getLinearVelocity());
  rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
  // Its volumes go to the next body up, or stand still; those leaving with
  // it (the object is being switched off or destroyed) just leave.
  std::vector<ColliderBinding*> attached(b->solids);
  attached.insert(attached.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderBinding* c : attached) {
    if (!c->collider->isActiveAndEnabled() || c->collider->destroyed()) {
      RemoveCollider(*c->collider);
      continue;
    }
    Detach(*c);
    c->body = FindBody(*c->collider, b);
    Attach(*c);
  }
  if (b->body->getBroadphaseHandle()) bullet_->world.removeRigidBody(b->body.get());
  rb.binding_ = nullptr;
  SwapOut(bodies_, b->index);
  bodiesByTransformStale_ = true;
}

void PhysicsWorld::ApplyBodySettings(BodyBinding& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  const bool wasStatic = body.isStaticObject();
  b.builtMass = rb.mass;
  b.builtKinematic = rb.isKinematic;
  b.builtGravity = rb.useGravity;
  b.builtFreeze = rb.freezeRotation;

  if (b.builtKinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    const float mass = std::max(b.builtMass, kMinimumMass);
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  body.setAngularFactor(b.builtFreeze ? 0.0f : 1.0f);
  if (b.builtFreeze) {
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);  // nothing turns
  } else {
    body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  }
  if (b.builtGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity_));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.updateInertiaTensor();
  // Bullet lists bodies with and without mass apart: a body that changes
  // between them joins the world again.
  if (body.getBroadphaseHandle() && body.isStaticObject() != wasStatic) bullet_->world.removeRigidBody(&body);
  body.forceActivationState(DISABLE_DEACTIVATION);
  RefreshBodyFilter(b);
}

void PhysicsWorld::RefreshBodyFilter(BodyBinding& b) {
  uint32_t group = 0, mask = 0;
  for (const ColliderBinding* c : b.solids) {
    group |= PhysicsLayers::Bit(c->layer);
    mask |= layers_.CollisionMask(c->layer);
  }
  if (b.body->getBroadphaseHandle())
    SetFilter(bullet_->world, *b.body, static_cast<int>(group), static_cast<int>(mask));
  else
    bullet_->world.addRigidBody(b.body.get(), static_cast<int>(group), static_cast<int>(mask));
  BoundsRemade();
}

void PhysicsWorld::RefilterAll() {
  BoundsRemade();
  for (auto& c : colliders_)
    if (c->object)
      SetFilter(bullet_->world, *c->object, static_cast<int>(PhysicsLayers::Bit(c->layer)),
                static_cast<int>(layers_.CollisionMask(c->layer)));
  for (auto& b : bodies_) RefreshBodyFilter(*b);
}

void PhysicsWorld::ComponentDestroyed(Component& component) {
  if (auto* c = dynamic_cast<Collider*>(&component)) {
    RemoveCollider(*c);
    TakeKept(*c);  // freed
  }
  if (auto* rb = dynamic_cast<Rigidbody*>(&component)) RemoveBody(*rb);
}

// --- the step ---

void PhysicsWorld::BeforeFixedStep(Scene&) {
  for (auto& b : bodies_) b->movedOutsidePhysics = b->rigidbody->transform().version() != b->steppedVersion;
}

void PhysicsWorld::FixedStep(Scene&, float dt) {
  if (!(dt > 0.0f)) return;
  SyncFromScene();
  StartDrawnPoses();
  ApplyQueuedInput();
  reporter_->Begin();  // the dispatcher adds the pairs during the step
  bullet_->dispatcher.BeginStep();
  bullet_->world.stepSimulation(dt, 0);
  aabbsStale_ = false;  // the step brought them up to date; bodies it moved are marked below
  WriteBackBodies();
  EndDrawnPoses();
  // Trigger reports come after: a body they move has moved outside the step.
  lastReports_ = reporter_->Dispatch();
}

void PhysicsWorld::SyncTransforms() {
  SyncFromScene();
  aabbsStale_ = true;
}

void PhysicsWorld::SyncFromScene() {
  // Most steps nothing changed: the checks inline, the work out of line.
  for (auto& b : bodies_)
    if (!BodyUnchanged(*b)) SyncBody(*b);
  // Rebinding never adds or removes list entries, so indexing is safe.
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (!ColliderUnchanged(*colliders_[i])) SyncCollider(*colliders_[i]);
  for (auto& b : bodies_)
    if (b->placeTriggers) PlaceAttachedTriggers(*b);
}

void PhysicsWorld::SyncBody(BodyBinding& b) {
  const Rigidbody& rb = *b.rigidbody;
  if (rb.mass != b.builtMass || rb.isKinematic != b.builtKinematic || rb.useGravity != b.builtGravity ||
      rb.freezeRotation != b.builtFreeze)
    ApplyBodySettings(b);
  const uint64_t version = rb.transform().version();
  if (version == b.syncedVersion) return;
  // Moved by game code: a teleport that keeps the velocity.
  const btTransform pose = BodyPose(rb);
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.syncedVersion = version;
  b.written = pose;
  b.placeTriggers = !b.triggers.empty();
  aabbsStale_ = true;
}

void PhysicsWorld::SyncCollider(ColliderBinding& c) {
  const Collider& col = *c.collider;
  if (col.gameObject().layer() != c.layer || col.isTrigger != c.builtTrigger || col.center != c.builtCenter ||
      !(col.shape() == c.builtShape)) {
    Rebind(c);
    return;
  }
  const Transform& t = col.transform();
  const uint64_t version = t.version();
  if (version == c.syncedVersion) return;
  c.syncedVersion = version;
  if (c.body) {
    // Carried by its body alone: its place on the body holds (the body's
    // sync moves it), unless the scale changed.
    const uint64_t local = t.VersionBelow(c.body->rigidbody->transform());
    if (local == c.syncedLocalVersion && t.lossyScale() == c.builtScale) return;
    c.syncedLocalVersion = local;
  }
  // A new parent may change the body it moves with.
  if (FindBody(col) != c.body) {
    Rebind(c);
    return;
  }
  // A new scale resizes the shape in place (hit units shake theirs every step).
  std::unique_ptr<btCollisionShape> resized = t.lossyScale() != c.builtScale ? Resize(c) : nullptr;
  const btTransform pose = ColliderPose(col);
  if (c.body) {
    c.localPose = BodyPose(*c.body->rigidbody).inverse() * pose;
    if (c.childIndex >= 0 && resized)
      c.body->compound->ReplaceChildShape(c.childIndex, resized.get(), c.localPose);
    else if (c.childIndex >= 0)
      c.body->compound->updateChildTransform(c.childIndex, c.localPose);
    else
      c.body->placeTriggers = true;
  } else {
    c.object->setWorldTransform(pose);
  }
  if (resized) {
    if (c.object) c.object->setCollisionShape(resized.get());
    c.shape = std::move(resized);  // the old shape goes once nothing points at it
    if (c.childIndex >= 0) ApplyBodySettings(*c.body);  // mass spread over the new size
  }
  if (!c.body) bullet_->world.updateSingleAabb(c.object.get());
  BoundsRemade();
}

void PhysicsWorld::PlaceAttachedTriggers(BodyBinding& b) {
  b.placeTriggers = false;
  const btTransform& pose = b.body->getWorldTransform();
  for (ColliderBinding* c : b.triggers) c->object->setWorldTransform(pose * c->localPose);
}

void PhysicsWorld::ApplyQueuedInput() {
  for (auto& owned : bodies_) {
    BodyBinding& b = *owned;
    if (b.dynamic() && !IsZero(b.queuedForce)) b.body->applyCentralForce(ToBt(b.queuedForce));
    b.queuedForce = Vec3(0.0f);
    if (!b.hasMoveTarget) continue;
    b.hasMoveTarget = false;
    btTransform pose = b.body->getWorldTransform();
    pose.setOrigin(ToBt(b.moveTarget));
    // A kinematic body travels (Bullet derives its velocity); a dynamic one is placed.
    b.body->setWorldTransform(pose);
    if (b.dynamic()) b.body->setInterpolationWorldTransform(pose);
    PlaceAttachedTriggers(b);
  }
}

void PhysicsWorld::WriteBackBodies() {
  for (auto& owned : bodies_) {
    BodyBinding& b = *owned;
    const btTransform& pose = b.body->getWorldTransform();
    if (pose == b.written) continue;
    Transform& t = b.rigidbody->transform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b.written = pose;
    b.syncedVersion = t.version();
    for (ColliderBinding* c : b.solids) c->syncedVersion = c->collider->transform().version();
    for (ColliderBinding* c : b.triggers) c->syncedVersion = c->collider->transform().version();
    PlaceAttachedTriggers(b);
    aabbsStale_ = true;
  }
}

// --- drawing between steps ---

// FixedUpdate's changes are the step's own motion; a body moved outside it
// starts afresh where it now is. Taken before queued moves: a kinematic
// body's MovePosition is travel.
void PhysicsWorld::StartDrawnPoses() {
  for (auto& owned : bodies_) {
    BodyBinding& b = *owned;
    if (b.movedOutsidePhysics) {
      const btTransform& pose = b.body->getWorldTransform();
      b.toPosition = FromBt(pose.getOrigin());
      b.toRotation = FromBt(pose.getRotation());
      b.movedOutsidePhysics = false;
    }
    b.fromPosition = b.toPosition;
    b.fromRotation = b.toRotation;
  }
}

void PhysicsWorld::EndDrawnPoses() {
  ++steps_;
  for (auto& owned : bodies_) {
    BodyBinding& b = *owned;
    const btTransform& pose = b.body->getWorldTransform();
    b.toPosition = FromBt(pose.getOrigin());
    b.toRotation = FromBt(pose.getRotation());
    b.steppedVersion = b.rigidbody->transform().version();
  }
}

const BodyBinding* PhysicsWorld::BodyAtOrAbove(const Transform& transform) const {
  if (bodies_.empty()) return nullptr;
  if (bodiesByTransformStale_) {
    bodiesByTransform_.clear();
    for (auto& b : bodies_) bodiesByTransform_.emplace_back(&b->rigidbody->transform(), b.get());
    std::sort(bodiesByTransform_.begin(), bodiesByTransform_.end(),
              [](const auto& a, const auto& b) { return std::less<const Transform*>()(a.first, b.first); });
    bodiesByTransformStale_ = false;
  }
  for (const Transform* t = &transform; t; t = t->parent()) {
    auto it = std::lower_bound(bodiesByTransform_.begin(), bodiesByTransform_.end(), t,
                               [](const auto& entry, const Transform* key) {
                                 return std::less<const Transform*>()(entry.first, key);
                               });
    if (it != bodiesByTransform_.end() && it->first == t) return it->second;
  }
  return nullptr;
}

bool PhysicsWorld::DrawnOffset(const Transform& transform, Mat4& offset) const {
  const float alpha = scene_.clock().interpolationAlpha();
  if (alpha >= 1.0f) return false;
  const BodyBinding* b = BodyAtOrAbove(transform);
  if (!b || !b->movedInLastStep() || b->rigidbody->transform().version() != b->steppedVersion) return false;
  if (b->drawnOffsetStep != steps_ || b->drawnOffsetAlpha != alpha) {
    const Mat4 drawn = glm::translate(Mat4(1.0f), glm::mix(b->fromPosition, b->toPosition, alpha)) *
                       glm::mat4_cast(Slerp(b->fromRotation, b->toRotation, alpha));
    const Mat4 lastStepInverse = glm::mat4_cast(glm::conjugate(b->toRotation)) * glm::translate(Mat4(1.0f), -b->toPosition);
    b->drawnOffset = drawn * lastStepInverse;
    b->drawnOffsetStep = steps_;
    b->drawnOffsetAlpha = alpha;
  }
  offset = b->drawnOffset;
  return true;
}

Vec3 PhysicsWorld::DrawnPosition(const Transform& transform) const {
  Mat4 offset;
  if (!DrawnOffset(transform, offset)) return transform.position();
  return Vec3(offset * Vec4(transform.position(), 1.0f));
}

// --- casts ---

void PhysicsWorld::UpdateStaleAabbs() const {
  if (!aabbsStale_) return;
  bullet_->world.updateAabbs();
  aabbsStale_ = false;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool hitTriggers) const {
  const Vec3 dir = Normalized(direction);
  if (IsZero(dir) || !Finite(origin) || !(maxDistance > 0.0f)) return false;
  const float length = std::min(maxDistance, kLongestCast);
  UpdateStaleAabbs();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  ClosestRay cb;
  cb.filter = {layerMask, hitTriggers};
  bullet_->world.rayTest(from, to, cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = Normalized(FromBt(cb.normal));
  return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RaycastHit& hit, uint32_t layerMask, bool hitTriggers) const {
  if (!(radius > 0.0f)) return Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
  const Vec3 dir = Normalized(direction);
  if (IsZero(dir) || !Finite(origin) || !(maxDistance > 0.0f)) return false;
  const float length = std::min(maxDistance, kLongestCast);
  UpdateStaleAabbs();
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  ClosestSweep cb;
  cb.filter = {layerMask, hitTriggers};
  bullet_->world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = FromBt(cb.point);
  hit.normal = Normalized(FromBt(cb.normal));
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   bool hitTriggers) const {
  if (!(radius > 0.0f) || !Finite(center)) return {};
  UpdateStaleAabbs();
  btSphereShape sphere(radius);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector cb;
  cb.filter = {layerMask, hitTriggers};
  cb.query = &query;
  bullet_->world.contactTest(&query, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  return std::move(cb.found);
}

}  // namespace engine

// ParticleSystem: an effect of many small particles (dust, sparks, shots).
//
// Particles are simulated in the physics steps (frame phase 3, after the
// physics world), headless as well as windowed, so that effects that hit
// things behave the same in tests. Each step, with collision enabled:
//   1. every particle moves along its velocity (gravity applied first) and
//      a sphere of its radius is cast along the move against the volumes of
//      the layers in collidesWith (triggers only if collideWithTriggers);
//   2. a hit records one ParticleCollisionEvent (point, normal, the object)
//      and then kills the particle (lifetimeLoss 1) or bounces it;
//   3. after all effects have stepped, each effect whose particles hit
//      something calls OnParticleCollision(hit object) on every component of
//      its own object, once per object hit, in the order the objects were
//      first hit. GetCollisionEvents(object) gives that object's events of
//      this step.
// Emission: rateOverTime per second while playing, plus bursts at times into
// the cycle; each particle starts at the shape (a cone along the object's
// forward axis, or a sphere) with startSpeed along its direction.
#pragma once
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleCollisionEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/SmallBlockPool.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;
  int count = 1;
  BOTFORGE_FIELDS(ParticleBurst, Field("time", &ParticleBurst::time), Field("count", &ParticleBurst::count))
};

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  Vec4 color{1.0f};
};

// Its lists, authored and its own, come from the small-block pool: a shot or
// spark copy made in a battle gets them without a heap allocation each.
class ParticleSystem : public Component {
 public:
  enum class Shape { Cone, Sphere, Point };
  enum class SimulationSpace { World, Local };

  // --- authored: main ---
  float duration = 1.0f;  // length of one emission cycle
  bool looping = false;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetime = 1.0f;
  float startSpeed = 5.0f;
  float startSize = 0.2f;
  Vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
  float gravityModifier = 0.0f;  // times the physics world's gravity
  int maxParticles = 200;
  SimulationSpace simulationSpace = SimulationSpace::World;
  // --- emission ---
  float rateOverTime = 10.0f;
  SmallBlockVector<ParticleBurst> bursts;
  // --- shape ---
  Shape shape = Shape::Cone;
  float shapeAngle = 15.0f;  // cone half angle, degrees
  float shapeRadius = 0.0f;
  // --- over lifetime: linear from start to end ---
  Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float endSize = 1.0f;  // multiplier of startSize at the end of life
  // --- collision ---
  bool collisionEnabled = false;
  SmallBlockVector<std::string> collidesWith;  // layer names; empty = all layers
  bool collideWithTriggers = false;
  // Drawn after the interface, over it (level-end confetti over the win panel).
  bool drawOverUi = false;
  float collisionRadius = 0.05f;
  float bounce = 0.0f;
  float lifetimeLoss = 1.0f;  // fraction of the lifetime lost per hit; 1 kills
  // --- look ---
  MaterialPtr material;  // "particle" shader when unset

  // --- control ---
  void Play();
  void Stop(bool clear = false);  // stops emitting; live particles finish unless clear
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && !stopped_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }
  // World-space positions of the particles (local ones are transformed).
  Vec3 WorldPosition(const Particle& p) const;

  // The collisions of the last physics step with that object.
  template <class Allocator>
  int GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent, Allocator>& out) const {
    out.clear();
    for (auto& e : events_)
      if (e.colliderObject.Get() == &other) out.push_back(e);
    return static_cast<int>(out.size());
  }
  std::span<const ParticleCollisionEvent> collisionEvents() const { return events_; }

  // Called by the simulation: one step of dt game seconds.
  void Simulate(float dt);
  void ClearCollisionEvents() { events_.clear(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  BOTFORGE_RECYCLABLE(ParticleSystem)

 private:
  void EmitOne();
  void EmitDue(float dt);
  void StepParticles(float dt);
  bool Collide(Particle& p, const Vec3& from);
  uint32_t CollisionMask() const;

  SmallBlockVector<Particle> particles_;
  SmallBlockVector<ParticleCollisionEvent> events_;
  std::mt19937 random_;
  float cycleTime_ = 0.0f;
  float emitCarry_ = 0.0f;
  size_t nextBurst_ = 0;
  bool playing_ = false;
  bool stopped_ = false;
};

}  // namespace engine

BOTFORGE_ENUM_NAMES(engine::ParticleSystem::Shape, "Cone", "Sphere", "Point");
BOTFORGE_ENUM_NAMES(engine::ParticleSystem::SimulationSpace, "World", "Local");

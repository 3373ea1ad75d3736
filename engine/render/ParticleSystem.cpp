/*
 * Runs one effect's particles: Simulate first ages, moves and collides the live ones, then emits
 * what the cycle clock has made due. Play and Stop only set that clock and two flags; emission
 * needs playing_ without stopped_, while playing_ itself lasts until the final particle is gone.
 * Particles are stored in the simulation space, but casts and collision events are in world space,
 * so Collide converts on the way in and back out. Events pile up in events_ until
 * ClearCollisionEvents, which must therefore run before each step.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
}

void ParticleSystem::Awake() {
  // The seed depends on the serial alone, so an effect with the same serial draws the same random
  // sequence.
  random_.seed(0x9e3779b9u ^ static_cast<uint32_t>(serial()));
  scene().RequireSystem<ParticleSimulation>().Add(*this);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Play() {
  // Restarting a running effect starts a new cycle; live particles stay.
  playing_ = true;
  stopped_ = false;
  // The clock starts below zero and nothing is emitted until it reaches zero: a startDelay of 0.5
  // uses up half a second of steps first.
  cycleTime_ = -startDelay;
  emitCarry_ = 0.0f;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  stopped_ = true;
  if (clear) Clear();
  // With live particles playing_ stays true and Simulate clears it later; after a clear the list
  // is empty, so the effect ends at once.
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

// Works whether or not the effect is playing. A count of zero or less emits nothing, and particles
// beyond maxParticles are dropped, not queued.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Vec3 localDir(0, 0, 1), localPos(0.0f);
  // Point enters neither branch and keeps the defaults: the origin, moving along local +z.
  if (shape == Shape::Cone) {
    // Uniform over the cone's cap: cos(theta) between cos(angle) and 1.
    float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 90.0f) * kDegrees);
    float cosTheta = 1.0f - unit(random_) * (1.0f - cosMax);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = unit(random_) * 6.2831853f;
    localDir = Vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    // The square root spreads starts evenly over the disc's area: a draw of 0.25 lands at half the
    // radius, which encloses a quarter of it.
    float r = shapeRadius * std::sqrt(unit(random_));
    float a = unit(random_) * 6.2831853f;
    localPos = Vec3(r * std::cos(a), r * std::sin(a), 0.0f);
  } else if (shape == Shape::Sphere) {
    float z = unit(random_) * 2.0f - 1.0f, phi = unit(random_) * 6.2831853f;
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    localDir = Vec3(s * std::cos(phi), s * std::sin(phi), z);
    localPos = localDir * shapeRadius;
  }
  Particle p;
  // The floor keeps age / lifetime in StepParticles from dividing by zero.
  p.lifetime = std::max(startLifetime, 0.0001f);
  p.size = startSize;
  p.color = startColor;
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform().TransformPoint(localPos);
    // Normalizing after the transform holds the world speed at startSpeed, whatever the transform
    // does to the vector's length.
    p.velocity = glm::normalize(transform().TransformDirection(localDir)) * startSpeed;
  } else {
    p.position = localPos;
    p.velocity = localDir * startSpeed;
  }
  particles_.push_back(p);
}

void ParticleSystem::EmitDue(float dt) {
  if (!playing_ || stopped_) return;
  const float before = cycleTime_;
  cycleTime_ += dt;
  if (cycleTime_ < 0.0f) return;  // still in the start delay
  const float from = std::max(before, 0.0f);
  // Only the part of the step inside the cycle counts. With duration 1, a step from 0.95 to 1.05
  // gives 1 - 0.95 = 0.05 s; at a rate of 10 that adds 0.5 to the carry, which holds fractions
  // over until they make a whole particle.
  const float emitted = std::min(cycleTime_, duration) - std::min(from, duration);
  if (emitted > 0.0f) {
    emitCarry_ += rateOverTime * emitted;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  // nextBurst_ walks the list in order, so bursts must be sorted by time: a late one placed first
  // holds back those behind it. A burst timed exactly at duration still fires; one beyond it never
  // does.
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_ && bursts[nextBurst_].time <= duration) {
    Emit(bursts[nextBurst_].count);
    ++nextBurst_;
  }
  if (cycleTime_ >= duration) {
    if (looping && duration > 0.0f) {
      // The overshoot carries into the new cycle: 1.05 with duration 1 becomes 0.05, and bursts
      // from 0 to 0.05 fire in this same step. The check for a positive duration keeps fmod from a
      // zero divisor.
      cycleTime_ = std::fmod(cycleTime_, duration);
      nextBurst_ = 0;
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) {
        Emit(bursts[nextBurst_].count);
        ++nextBurst_;
      }
    } else {
      stopped_ = true;
    }
  }
}

uint32_t ParticleSystem::CollisionMask() const {
  // No names means every layer. Names without a physics world to resolve them give an empty mask.
  if (collidesWith.empty()) return ~0u;
  const PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();
  return world ? world->LayerMask(collidesWith) : 0u;
}

bool ParticleSystem::Collide(Particle& p, const Vec3& from) {
  const PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();
  if (!world) return false;
  // Both ends of a local move go through the object's current transform, so the cast covers the
  // particle's own motion and not that of the object.
  Vec3 worldFrom = simulationSpace == SimulationSpace::World ? from : transform().TransformPoint(from);
  Vec3 worldTo = WorldPosition(p);
  Vec3 move = worldTo - worldFrom;
  float distance = glm::length(move);
  if (distance <= kNormalizeEpsilon) return false;
  Vec3 dir = move / distance;
  RaycastHit hit;
  uint32_t mask = CollisionMask();
  bool found = collisionRadius > 0.0f
                   ? world->SphereCast(worldFrom, collisionRadius, dir, distance, hit, mask, collideWithTriggers)
                   : world->Raycast(worldFrom, dir, distance, hit, mask, collideWithTriggers);
  // The effect's own volumes (a projectile's body) are not obstacles.
  if (!found || !hit.collider || hit.collider->transform().IsChildOf(transform())) return false;

  Vec3 worldVelocity = simulationSpace == SimulationSpace::World ? p.velocity : transform().TransformDirection(p.velocity);
  ParticleCollisionEvent e;
  e.intersection = hit.point;
  e.normal = hit.normal;
  e.velocity = worldVelocity;
  e.colliderObject = &hit.collider->gameObject();
  e.collider = hit.collider;
  events_.push_back(e);

  // The hit is paid for in age: with lifetime 2 and lifetimeLoss 0.25 it costs 0.5 s. A loss of 1
  // takes the age to the lifetime, and StepParticles then removes the particle.
  p.age += lifetimeLoss * p.lifetime;
  Vec3 rest = hit.point + hit.normal * collisionRadius;
  // Bounce scales the whole reflected velocity, not just its normal part: (3, -4, 0) on a floor
  // with bounce 0.5 leaves as (1.5, 2, 0), and bounce 0 stops the particle.
  Vec3 bounced = glm::reflect(worldVelocity, hit.normal) * bounce;
  if (simulationSpace == SimulationSpace::World) {
    p.position = rest;
    p.velocity = bounced;
  } else {
    p.position = transform().InverseTransformPoint(rest);
    p.velocity = glm::inverse(glm::mat3(transform().localToWorldMatrix())) * bounced;
  }
  return true;
}

void ParticleSystem::StepParticles(float dt) {
  Vec3 gravity(0.0f);
  if (gravityModifier != 0.0f) {
    const PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();
    gravity = (world ? world->gravity() : Vec3(0, -9.81f, 0)) * gravityModifier;
    // Gravity is a world vector, so it is taken into the particles' space. The 3x3 part leaves out
    // the translation, which must not affect a direction.
    if (simulationSpace == SimulationSpace::Local) gravity = glm::inverse(glm::mat3(transform().localToWorldMatrix())) * gravity;
  }
  for (auto& p : particles_) {
    p.age += dt;
    // A particle that expires in this step neither moves nor collides; it waits for the erase
    // after the loop.
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    Vec3 from = p.position;
    p.position += p.velocity * dt;
    if (collisionEnabled) Collide(p, from);
    // Collide may have pushed the age past the lifetime, hence the clamp.
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    p.color = glm::mix(startColor, endColor, t);
    p.size = startSize * glm::mix(1.0f, endSize, t);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Simulate(float dt) {
  // Particles born in this step start moving in the next one.
  StepParticles(dt);
  EmitDue(dt);
  // A cycle that does not loop sets only stopped_ at its end; the effect finishes here, once its
  // particles have died out.
  if (stopped_ && particles_.empty()) playing_ = false;
}

BOTFORGE_REGISTER_COMPONENT(ParticleSystem, Field("duration", &ParticleSystem::duration),
                            Field("looping", &ParticleSystem::looping), Field("playOnAwake", &ParticleSystem::playOnAwake),
                            Field("startDelay", &ParticleSystem::startDelay),
                            Field("startLifetime", &ParticleSystem::startLifetime),
                            Field("startSpeed", &ParticleSystem::startSpeed), Field("startSize", &ParticleSystem::startSize),
                            Field("startColor", &ParticleSystem::startColor),
                            Field("gravityModifier", &ParticleSystem::gravityModifier),
                            Field("maxParticles", &ParticleSystem::maxParticles),
                            Field("simulationSpace", &ParticleSystem::simulationSpace),
                            Field("rateOverTime", &ParticleSystem::rateOverTime), Field("bursts", &ParticleSystem::bursts),
                            Field("shape", &ParticleSystem::shape), Field("shapeAngle", &ParticleSystem::shapeAngle),
                            Field("shapeRadius", &ParticleSystem::shapeRadius), Field("endColor", &ParticleSystem::endColor),
                            Field("endSize", &ParticleSystem::endSize),
                            Field("collisionEnabled", &ParticleSystem::collisionEnabled),
                            Field("collidesWith", &ParticleSystem::collidesWith),
                            Field("collideWithTriggers", &ParticleSystem::collideWithTriggers),
                            Field("drawOverUi", &ParticleSystem::drawOverUi),
                            Field("collisionRadius", &ParticleSystem::collisionRadius),
                            Field("bounce", &ParticleSystem::bounce), Field("lifetimeLoss", &ParticleSystem::lifetimeLoss),
                            Field("material", &ParticleSystem::material));

}  // namespace engine

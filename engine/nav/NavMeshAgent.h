// NavMeshAgent: moves its object over the level's nav mesh on Detour's crowd,
// avoiding the other agents. Agents step in the fixed step (frame phase 3),
// after FixedUpdate, so a run's paths and positions do not depend on the frame
// rate; the object's position (and, while it moves, its facing) is written
// back after each crowd step.
//
// What the queries read (docs/navigation.md has the full story):
//   - SetDestination asks for a path; Detour computes it in the next step.
//     Until then pathPending() is true, and hasPath()/remainingDistance() still
//     describe the previous path: with none, hasPath() is false and
//     remainingDistance() is infinity (unknown).
//   - A destination off the mesh is snapped to the nearest mesh point within
//     the search box (NavMeshSettings); remainingDistance() then measures to
//     that point. Beyond the box SetDestination returns false and the agent
//     behaves as after ResetPath: no path, infinite remaining distance, still.
//   - An unreachable destination on another island gives a partial path to
//     the nearest reachable point (hasPath() true, pathPartial() true).
//   - Stop() keeps the path (hasPath() and remainingDistance() still read it)
//     and halts at once; Resume() walks on. ResetPath() drops the path.
#pragma once
#include <limits>

#include "engine/math/Math.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshSystem;

class NavMeshAgent : public Component {
 public:
  // Authored.
  float speed = 3.5f;          // world units per second; may change at any time
  float acceleration = 20.0f;  // units per second squared
  float angularSpeed = 360.0f; // degrees per second while turning to face the way
  float radius = 0.0f;         // 0: the nav mesh's agent radius
  float height = 0.0f;         // 0: the nav mesh's agent height
  AvoidanceQuality avoidanceQuality = AvoidanceQuality::Medium;
  bool updatePosition = true;  // false: the object leads and the agent follows it
  bool updateRotation = true;

  static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

  virtual bool SetDestination(const Vec3& point);
  const Vec3& destination() const { return destination_; }
  virtual bool hasPath() const;
  virtual bool pathPending() const;
  bool pathPartial() const;
  // Distance along the current path from the agent to its end.
  virtual float remainingDistance() const;
  virtual void Stop();
  virtual void Resume();
  virtual bool isStopped() const { return stopped_; }
  virtual void ResetPath();
  // Moves the agent to a point at once (snapped to the mesh), keeping its destination.
  void Warp(const Vec3& point);
  Vec3 velocity() const;
  bool isOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSystem;

  NavMeshSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool pathReady_ = false;   // a computed path exists (the latest or an earlier one)
  bool requested_ = false;   // a request waits for the next crowd step
  bool stopped_ = false;
  float appliedSpeed_ = -1.0f;
  bool appliedStopped_ = false;
  AvoidanceQuality appliedQuality_ = AvoidanceQuality::Medium;
  bool appliedWalking_ = false;
  bool walking() const { return !stopped_ && hasDestination_; }
  Vec3 lastWritten_{0.0f};
  mutable float cachedRemaining_ = -1.0f;
};

}  // namespace engine

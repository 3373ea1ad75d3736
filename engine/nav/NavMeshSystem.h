// NavMeshSystem: the scene's nav mesh and its crowd of agents.
//
// The mesh is built with Recast from the level's static solid volumes: every
// enabled, non-trigger collider of an active object that has no rigid body and
// no navigation agent on itself or an ancestor (the ground is one of them; the
// tops of volumes are walked on, their sides block). It is built once, at the
// first need after the level has loaded (an agent's query or the first crowd
// step), or on demand with Build(). Agents step in FixedStep.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/nav/NavCrowdStep.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/SceneSystem.h"

class dtCrowd;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;

class NavMeshSystem final : public SceneSystem {
 public:
  explicit NavMeshSystem(Scene& scene);
  ~NavMeshSystem() override;

  // (Re)builds from the scene's geometry, with the first NavMeshSurface's
  // settings or the given ones. Agents keep their destinations.
  bool Build();
  bool Build(const NavMeshSettings& settings);
  void EnsureBuilt();
  bool built() const { return mesh_ != nullptr; }
  const std::string& buildError() const { return buildError_; }
  const NavMeshSettings& settings() const { return settings_; }
  int polygonCount() const { return polygonCount_; }

  // Nearest point of the mesh within the search box.
  bool SamplePosition(const Vec3& point, Vec3& onMesh) const;
  // Length of the shortest path between two points; infinity when none.
  float PathLength(const Vec3& from, const Vec3& to) const;

  int agentCount() const { return static_cast<int>(agents_.size()); }

  void FixedStep(Scene& scene, float dt) override;
  void ComponentDestroyed(Component& c) override;

 private:
  friend class NavMeshAgent;

  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Place(NavMeshAgent& agent, const Vec3& position);
  void Unplace(NavMeshAgent& agent);
  bool RequestTarget(NavMeshAgent& agent);
  void ApplyParameters(NavMeshAgent& agent);
  float MeasureRemaining(const NavMeshAgent& agent) const;
  void CollectGeometry(NavMeshBuilder& builder) const;
  bool CreateCrowd(int capacity);
  void SyncBeforeStep(NavMeshAgent& agent);
  void SyncAfterStep(NavMeshAgent& agent, float dt);

  Scene& scene_;
  NavMeshSettings settings_;
  NavMeshPtr mesh_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  NavCrowdStep crowdStep_;
  int crowdCapacity_ = 0;
  bool buildTried_ = false;
  std::string buildError_;
  int polygonCount_ = 0;
  // Registered agents; they unregister when disabled.
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshAgent*> byCrowdIndex_;
};

}  // namespace engine

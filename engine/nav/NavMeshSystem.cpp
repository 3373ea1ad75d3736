/*
 * Turns the scene's static colliders into boxes, has a mesh built from them and moves a Detour
 * crowd of agents over it. A fixed step runs in three passes: changes made by game code go into
 * the crowd, the crowd advances, and the results go back to the transforms. Query and crowd point
 * into the mesh, so they are freed before it. An agent is tied to the crowd by crowdIndex_, which
 * is -1 while it has no place; the index changes when the mesh is rebuilt or a full crowd is
 * replaced. After a failed build there is no crowd, and steps do nothing.
 */
#include "engine/nav/NavMeshSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr int kQueryNodes = 4096;
// Limits both the polygons and the corners of a path, whose arrays lie on the stack.
constexpr int kMaxStraightPath = 256;
constexpr int kFirstCrowdCapacity = 64;
// A transform moved farther than this by game code makes the agent jump there.
constexpr float kWarpDistanceSqr = 1e-6f;

// Corner k = 5 (bits 0 and 2) takes +x, -y, +z. The matrix is applied to each corner, so rotation
// and uneven scale carry over into the box.
void BoxCorners(const Mat4& m, const Vec3& center, const Vec3& half, Vec3 out[8]) {
  for (int k = 0; k < 8; ++k) {
    Vec3 local = center + Vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y, (k & 4) ? half.z : -half.z);
    out[k] = Vec3(m * Vec4(local, 1.0f));
  }
}

// Round shapes are taken as the box around them: a sphere of radius 0.5 becomes a cube of side 1.
Vec3 HalfExtentsOf(const Collider& c) {
  const ColliderShape shape = c.shape();
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      return shape.size * 0.5f;
    case ColliderShape::Kind::Sphere:
      return Vec3(shape.radius);
    case ColliderShape::Kind::Capsule: {
      Vec3 half(shape.radius);
      // A capsule of radius 0.3 and height 2 along y gives (0.3, 1, 0.3). One shorter than its own
      // diameter is treated as a sphere.
      half[std::clamp(shape.direction, 0, 2)] = std::max(shape.height * 0.5f, shape.radius);
      return half;
    }
  }
  return Vec3(0.0f);
}

// Whatever hangs under a rigid body or an agent can move, and its present place must not be carved
// into a fixed mesh.
bool IsStaticSolid(const Collider& c) {
  if (c.isTrigger || !c.isActiveAndEnabled()) return false;
  const GameObject& o = c.gameObject();
  return !o.GetComponentInParent<Rigidbody>() && !o.GetComponentInParent<NavMeshAgent>();
}

// Sums the legs from start through the points: from x = 0 to x = 3 and then 4 along z gives 7. A
// first point equal to start adds nothing.
float StraightLength(const float* start, const float* points, int count) {
  float total = 0.0f;
  const float* prev = start;
  for (int i = 0; i < count; ++i) {
    total += dtVdist(prev, points + 3 * i);
    prev = points + 3 * i;
  }
  return total;
}

}  // namespace

NavMeshSystem::NavMeshSystem(Scene& scene) : scene_(scene) {}

NavMeshSystem::~NavMeshSystem() {
  // Agents hold a pointer back to the system; it is cut here so that they do not reach a destroyed
  // one.
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
  // mesh_ is destroyed after this body has run, so both of its users are gone by then.
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
}

bool NavMeshSystem::Build() {
  const NavMeshSurface* surface = scene_.FindObjectOfType<NavMeshSurface>();
  return Build(surface ? surface->Settings() : NavMeshSettings{});
}

bool NavMeshSystem::Build(const NavMeshSettings& settings) {
  // Set before anything can fail, so EnsureBuilt does not repeat a failed build at each step; an
  // explicit Build still tries again.
  buildTried_ = true;
  // Needs the old crowd, so it comes before the crowd is freed. Destinations are kept, and Place
  // below requests them again.
  for (NavMeshAgent* a : agents_) Unplace(*a);
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  mesh_.reset();
  polygonCount_ = 0;
  settings_ = settings;

  NavMeshBuilder builder;
  CollectGeometry(builder);
  mesh_ = builder.Build(settings_);
  buildError_ = builder.error();
  if (!mesh_) return false;
  polygonCount_ = builder.polygonCount();
  query_ = dtAllocNavMeshQuery();
  // The node pool bounds how far one path search can spread.
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
    buildError_ = "initialising the path query failed";
    mesh_.reset();
    return false;
  }
  // Doubled until all registered agents fit: 100 agents give 128 places.
  int capacity = kFirstCrowdCapacity;
  while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
  if (!CreateCrowd(capacity)) return false;
  for (NavMeshAgent* a : agents_) Place(*a, a->transform().position());
  return true;
}

void NavMeshSystem::EnsureBuilt() {
  if (!buildTried_) Build();
}

void NavMeshSystem::CollectGeometry(NavMeshBuilder& builder) const {
  for (auto& object : scene_.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    for (Collider* c : object->GetComponents<Collider>()) {
      if (!IsStaticSolid(*c)) continue;
      Vec3 corners[8];
      BoxCorners(object->transform().localToWorldMatrix(), c->center, HalfExtentsOf(*c), corners);
      builder.AddBox(corners);
    }
  }
}

bool NavMeshSystem::CreateCrowd(int capacity) {
  dtFreeCrowd(crowd_);
  crowd_ = dtAllocCrowd();
  // The largest agent radius the crowd is laid out for, 1.6 with the default 0.4.
  const float maxRadius = settings_.agentRadius * 4.0f;
  // The order matters: each step needs the one before it to have succeeded.
  if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_.get()) || !crowdStep_.Init(*crowd_)) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    buildError_ = "initialising the crowd failed";
    return false;
  }
  crowdCapacity_ = capacity;
  // One slot for each crowd index, empty until Place fills it.
  byCrowdIndex_.assign(static_cast<size_t>(capacity), nullptr);
  // Presets Low, Medium, Good, High: more velocity samples avoid better and cost more.
  static constexpr unsigned char kDivs[4] = {5, 5, 7, 7}, kRings[4] = {2, 2, 2, 3}, kDepth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    // Starts from the crowd's own values, so the fields not set below keep them. Preset i serves
    // the quality with the value i + 1.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(i);
    p.velBias = 0.5f;
    p.adaptiveDivs = kDivs[i];
    p.adaptiveRings = kRings[i];
    p.adaptiveDepth = kDepth[i];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  return true;
}

void NavMeshSystem::Register(NavMeshAgent& agent) {
  agent.system_ = this;
  agents_.push_back(&agent);
  // Before the first build there is no crowd; the agent just waits in the list, and Build places
  // it.
  if (crowd_) Place(agent, agent.transform().position());
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
  Unplace(agent);
  // Erasing an agent that is not in the list does nothing, so an agent already unregistered can
  // come here again when it is destroyed.
  std::erase(agents_, &agent);
}

void NavMeshSystem::ComponentDestroyed(Component& c) {
  if (auto* agent = dynamic_cast<NavMeshAgent*>(&c)) Unregister(*agent);
}

void NavMeshSystem::Place(NavMeshAgent& agent, const Vec3& position) {
  if (!crowd_) return;
  int index = -1;
  dtCrowdAgentParams params{};
  params.radius = 0.1f;
  params.height = 1.0f;
  // A second attempt is for the case where the first found the crowd full and a larger one
  // replaced it.
  for (int attempt = 0; attempt < 2 && index < 0; ++attempt) {
    index = crowd_->addAgent(&position.x, &params);
    if (index < 0) {
      // Full: a crowd twice the size takes everyone over.
      std::vector<NavMeshAgent*> placed;
      // Gathered before any is removed, since Unplace clears the index that marks an agent as
      // placed.
      for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) placed.push_back(a);
      for (NavMeshAgent* a : placed) Unplace(*a);
      // Frees the old crowd. If the new one cannot be made, everyone is left without a place.
      if (!CreateCrowd(crowdCapacity_ * 2)) return;
      // The recursion stays shallow: the new crowd has twice the places, so the agents that filled
      // the old one fit.
      for (NavMeshAgent* a : placed) Place(*a, a->transform().position());
    }
  }
  if (index < 0) return;
  byCrowdIndex_[static_cast<size_t>(index)] = &agent;
  agent.crowdIndex_ = index;
  agent.lastWritten_ = position;
  agent.appliedSpeed_ = -1.0f;
  agent.pathReady_ = false;
  agent.requested_ = false;
  agent.cachedRemaining_ = -1.0f;
  // Works through crowdIndex_, so it has to follow the assignment above.
  ApplyParameters(agent);
  if (agent.hasDestination_) RequestTarget(agent);
}

void NavMeshSystem::Unplace(NavMeshAgent& agent) {
  // With no crowd there is nothing to remove from, but a stale index must still go.
  if (agent.crowdIndex_ < 0 || !crowd_) {
    agent.crowdIndex_ = -1;
    return;
  }
  crowd_->removeAgent(agent.crowdIndex_);
  // Done while crowdIndex_ still names the slot.
  byCrowdIndex_[static_cast<size_t>(agent.crowdIndex_)] = nullptr;
  agent.crowdIndex_ = -1;
  agent.pathReady_ = false;
  agent.requested_ = false;
}

bool NavMeshSystem::RequestTarget(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0) return false;
  const float extents[3] = {settings_.searchHalfExtentXZ, settings_.searchHalfExtentY, settings_.searchHalfExtentXZ};
  dtPolyRef ref = 0;
  float nearest[3];
  // Moves the target to the nearest point of the mesh inside the search box. ref stays 0 when the
  // box holds no polygon.
  query_->findNearestPoly(&agent.destination_.x, extents, crowd_->getFilter(0), &ref, nearest);
  if (!ref || !crowd_->requestMoveTarget(agent.crowdIndex_, ref, nearest)) {
    // The old target goes too; otherwise the agent would walk on to the place it was sent before.
    crowd_->resetMoveTarget(agent.crowdIndex_);
    agent.hasDestination_ = false;
    agent.pathReady_ = false;
    agent.requested_ = false;
    agent.cachedRemaining_ = -1.0f;
    return false;
  }
  // Stays set until SyncAfterStep sees the crowd's path succeed or fail.
  agent.requested_ = true;
  return true;
}

void NavMeshSystem::ApplyParameters(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0) return;
  dtCrowdAgentParams p{};
  // A radius or height of zero or less means the value the mesh was built for.
  p.radius = agent.radius > 0.0f ? agent.radius : settings_.agentRadius;
  p.height = agent.height > 0.0f ? agent.height : settings_.agentHeight;
  p.maxAcceleration = agent.acceleration;
  // A stopped agent keeps its place and its target; it merely may not move.
  p.maxSpeed = agent.stopped_ ? 0.0f : std::max(agent.speed, 0.0f);
  // In multiples of the radius: 0.4 with the default 6 looks 2.4 around.
  p.collisionQueryRange = p.radius * settings_.collisionQueryRadii;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  // An agent that stands (no destination, or stopped) steers nothing: the
  // others still avoid it and bump it, but it costs no velocity sampling.
  if (agent.walking())
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (agent.walking() && agent.avoidanceQuality != AvoidanceQuality::None) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Presets count from 0 and qualities from 1, as None has no preset: Low uses 0, High uses 3.
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(agent.avoidanceQuality) - 1);
  }
  crowd_->updateAgentParameters(agent.crowdIndex_, &p);
  // SyncBeforeStep compares with these four to tell whether the parameters must be applied again.
  agent.appliedSpeed_ = agent.speed;
  agent.appliedStopped_ = agent.stopped_;
  agent.appliedQuality_ = agent.avoidanceQuality;
  agent.appliedWalking_ = agent.walking();
  if (agent.stopped_) {
    // Halt at once rather than braking over several steps.
    dtCrowdAgent* a = crowd_->getEditableAgent(agent.crowdIndex_);
    dtVset(a->vel, 0, 0, 0);
    dtVset(a->nvel, 0, 0, 0);
    dtVset(a->dvel, 0, 0, 0);
  }
}

float NavMeshSystem::MeasureRemaining(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !agent.pathReady_) return NavMeshAgent::kUnknownDistance;
  const dtCrowdAgent* a = crowd_->getAgent(agent.crowdIndex_);
  const int n = a->ncorners;
  // Without corners the target is taken as straight ahead. Leaving here also keeps n - 1 below
  // from going negative.
  if (n == 0) return dtVdist(a->npos, a->corridor.getTarget());
  // The end flag on the last corner says that the list reaches the target, so its legs are the
  // whole way.
  if (a->cornerFlags[n - 1] & DT_STRAIGHTPATH_END) return StraightLength(a->npos, a->cornerVerts, n);
  // More corners than the crowd keeps: walk the whole corridor.
  float points[kMaxStraightPath * 3];
  int count = 0;
  query_->findStraightPath(a->npos, a->corridor.getTarget(), a->corridor.getPath(), a->corridor.getPathCount(),
                           points, nullptr, nullptr, &count, kMaxStraightPath);
  return StraightLength(a->npos, points, count);
}

bool NavMeshSystem::SamplePosition(const Vec3& point, Vec3& onMesh) const {
  if (!query_) return false;
  const float extents[3] = {settings_.searchHalfExtentXZ, settings_.searchHalfExtentY, settings_.searchHalfExtentXZ};
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  query_->findNearestPoly(&point.x, extents, &filter, &ref, &onMesh.x);
  return ref != 0;
}

float NavMeshSystem::PathLength(const Vec3& from, const Vec3& to) const {
  if (!query_) return NavMeshAgent::kUnknownDistance;
  const float extents[3] = {settings_.searchHalfExtentXZ, settings_.searchHalfExtentY, settings_.searchHalfExtentXZ};
  dtQueryFilter filter;
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  query_->findNearestPoly(&from.x, extents, &filter, &startRef, start);
  query_->findNearestPoly(&to.x, extents, &filter, &endRef, end);
  if (!startRef || !endRef) return NavMeshAgent::kUnknownDistance;
  dtPolyRef polys[kMaxStraightPath];
  int polyCount = 0;
  // findPath also succeeds with a partial path to the nearest polygon it could reach. Only a path
  // that ends in endRef counts as a connection.
  if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter, polys, &polyCount, kMaxStraightPath)) ||
      polyCount == 0 || polys[polyCount - 1] != endRef)
    return NavMeshAgent::kUnknownDistance;
  float points[kMaxStraightPath * 3];
  int count = 0;
  query_->findStraightPath(start, end, polys, polyCount, points, nullptr, nullptr, &count, kMaxStraightPath);
  // Measured between the points moved onto the mesh, not between from and to.
  return StraightLength(start, points, count);
}

void NavMeshSystem::FixedStep(Scene&, float dt) {
  // A scene without agents does not pay for a build here.
  if (agents_.empty()) return;
  EnsureBuilt();
  if (!crowd_) return;
  for (NavMeshAgent* a : agents_) SyncBeforeStep(*a);
  crowdStep_.Update(*crowd_, dt);
  for (NavMeshAgent* a : agents_) SyncAfterStep(*a, dt);
}

void NavMeshSystem::SyncBeforeStep(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0) return;
  const Vec3 position = agent.transform().position();
  const Vec3 moved = position - agent.lastWritten_;
  // lastWritten_ is where the crowd last put the object, so a difference comes from elsewhere. The
  // threshold is a squared distance: 1e-6 is 0.001 units.
  if (glm::dot(moved, moved) > kWarpDistanceSqr) agent.Warp(position);
  if (agent.speed != agent.appliedSpeed_ || agent.stopped_ != agent.appliedStopped_ ||
      agent.avoidanceQuality != agent.appliedQuality_ || agent.walking() != agent.appliedWalking_)
    ApplyParameters(agent);
  if (!agent.updatePosition) {
    // The object leads: whatever pushed the agent, it stands where its object is.
    dtCrowdAgent* a = crowd_->getEditableAgent(agent.crowdIndex_);
    // Compared in the ground plane; the height stays the one the crowd holds.
    if (dtVdist2DSqr(a->npos, &position.x) > kWarpDistanceSqr) {
      a->npos[0] = position.x;
      a->npos[2] = position.z;
      a->corridor.reset(a->corridor.getFirstPoly(), a->npos);
      dtVset(a->vel, 0, 0, 0);
    }
  }
}

void NavMeshSystem::SyncAfterStep(NavMeshAgent& agent, float dt) {
  if (agent.crowdIndex_ < 0) return;
  const dtCrowdAgent* a = crowd_->getAgent(agent.crowdIndex_);
  // The agent may have moved, so a distance measured before the step no longer holds; -1 marks it
  // as unset.
  agent.cachedRemaining_ = -1.0f;
  switch (a->targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
      agent.pathReady_ = true;
      agent.requested_ = false;
      break;
    case DT_CROWDAGENT_TARGET_NONE:
    case DT_CROWDAGENT_TARGET_FAILED:
    case DT_CROWDAGENT_TARGET_VELOCITY:
      agent.pathReady_ = false;
      agent.requested_ = false;
      break;
    default:
      break;  // still computing: the previous path stays readable
  }
  // An object that leads its agent keeps its rotation too, as the turning below is skipped.
  if (!agent.updatePosition) return;
  const Vec3 position(a->npos[0], a->npos[1], a->npos[2]);
  if (position != agent.lastWritten_) {
    agent.transform().SetPosition(position);
    // Remembered so that the next SyncBeforeStep does not take this move for a warp.
    agent.lastWritten_ = position;
  }
  const Vec3 flat(a->vel[0], 0.0f, a->vel[2]);
  // Squared as well: below a speed of 0.1 the direction is too unsteady to turn towards.
  if (agent.updateRotation && !agent.stopped_ && glm::dot(flat, flat) > 0.01f) {
    const Quat facing = glm::quatLookAtLH(glm::normalize(flat), Vec3(0, 1, 0));
    const Quat current = agent.transform().rotation();
    // A quaternion and its negative are the same rotation, so the absolute value gives the shorter
    // turn. The cap keeps rounding above 1 from making acos return NaN.
    const float cosHalf = std::min(std::abs(glm::dot(current, facing)), 1.0f);
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    const float step = agent.angularSpeed * dt;
    // The share of the turn that fits in this step: 90 degrees to go at 120 a second and dt 0.02
    // allows 2.4, so t is about 0.027. A zero angle takes the first branch and is not divided by.
    const float t = angle <= step || angle <= 0.0f ? 1.0f : step / angle;
    agent.transform().SetRotation(glm::slerp(current, facing, t));
  }
}

}  // namespace engine

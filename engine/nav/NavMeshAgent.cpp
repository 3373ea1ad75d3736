/*
 * Links a scene object to its agent in Detour's crowd. Setters record the wish in flags and hand
 * it to the nav mesh system; getters read those flags or look up the crowd agent through
 * crowdIndex_. A negative index means the agent has no place in the crowd, and the calls then
 * answer false, zero or infinity without touching it.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// A destination this close to the one already asked for keeps the current
// request: units that re-send a standing target every frame cost no search.
constexpr float kSameDestinationSqr = 1e-4f;
}  // namespace

void NavMeshAgent::OnEnable() { scene().RequireSystem<NavMeshSystem>().Register(*this); }

void NavMeshAgent::OnDisable() {
  if (system_) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& point) {
  if (!system_) return false;
  system_->EnsureBuilt();
  if (crowdIndex_ < 0) {
    destination_ = point;
    hasDestination_ = true;
    return false;
  }
  const Vec3 change = point - destination_;
  // The limit is squared, so it stands for 0.01 units: a shift of 0.005 gives 0.000025 and keeps
  // the request. destination_ stays as it was then, so a creeping target adds up its shifts until
  // they pass the limit.
  if (hasDestination_ && (pathReady_ || requested_) && glm::dot(change, change) < kSameDestinationSqr) return true;
  destination_ = point;
  hasDestination_ = true;
  return system_->RequestTarget(*this);
}

bool NavMeshAgent::hasPath() const { return crowdIndex_ >= 0 && pathReady_; }

bool NavMeshAgent::pathPending() const { return crowdIndex_ >= 0 && requested_; }

bool NavMeshAgent::pathPartial() const {
  // system_ is used unchecked below, so crowdIndex_ may be non-negative only while system_ is set.
  if (!hasPath()) return false;
  return system_->crowd_->getAgent(crowdIndex_)->partial;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath()) return kUnknownDistance;
  // A negative value marks a distance not measured yet.
  if (cachedRemaining_ < 0.0f) cachedRemaining_ = system_->MeasureRemaining(*this);
  return cachedRemaining_;
}

void NavMeshAgent::Stop() {
  stopped_ = true;
  if (system_) system_->ApplyParameters(*this);
}

void NavMeshAgent::Resume() {
  stopped_ = false;
  if (system_) system_->ApplyParameters(*this);
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  pathReady_ = false;
  requested_ = false;
  cachedRemaining_ = -1.0f;
  if (!system_ || crowdIndex_ < 0) return;
  system_->crowd_->resetMoveTarget(crowdIndex_);
  dtCrowdAgent* a = system_->crowd_->getEditableAgent(crowdIndex_);
  // resetMoveTarget leaves the current velocity alone, so without these two lines the agent would
  // glide on while it brakes.
  dtVset(a->vel, 0, 0, 0);
  dtVset(a->nvel, 0, 0, 0);
}

void NavMeshAgent::Warp(const Vec3& point) {
  if (!system_ || crowdIndex_ < 0) return;
  system_->Unplace(*this);
  system_->Place(*this, point);
}

Vec3 NavMeshAgent::velocity() const {
  if (!system_ || crowdIndex_ < 0) return Vec3(0.0f);
  const float* v = system_->crowd_->getAgent(crowdIndex_)->vel;
  return Vec3(v[0], v[1], v[2]);
}

bool NavMeshAgent::isOnNavMesh() const {
  // False also while the agent crosses an off-mesh link, which is a crowd state of its own.
  return system_ && crowdIndex_ >= 0 &&
         system_->crowd_->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

BOTFORGE_REGISTER_COMPONENT(NavMeshAgent, Field("speed", &NavMeshAgent::speed),
                            Field("acceleration", &NavMeshAgent::acceleration),
                            Field("angularSpeed", &NavMeshAgent::angularSpeed), Field("radius", &NavMeshAgent::radius),
                            Field("height", &NavMeshAgent::height),
                            Field("avoidanceQuality", &NavMeshAgent::avoidanceQuality),
                            Field("updatePosition", &NavMeshAgent::updatePosition),
                            Field("updateRotation", &NavMeshAgent::updateRotation));

}  // namespace engine

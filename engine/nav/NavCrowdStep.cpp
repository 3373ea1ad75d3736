/*
 * Advances a Detour crowd by one step, working on the agents, corridors and boundaries the crowd
 * owns. Update borrows three of the crowd's private path passes, then runs its own in a fixed
 * order, each reading what earlier ones left in the agents. Neighbour lists needed only for
 * collisions are put off until a touch is possible, and memos spare agents at rest repeated mesh
 * work. Init must succeed before the first Update, because it sizes the arrays to the crowd's
 * capacity.
 */
#include "engine/nav/NavCrowdStep.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourMath.h>
#include <DetourObstacleAvoidance.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// The crowd's own passes over paths are private members of dtCrowd; an
// explicit instantiation may name them, which hands out their addresses.
template <typename Tag, typename Tag::type Member>
struct Expose {
  // Instantiating the template defines the Get that the tag struct declares; a call with a tag
  // object then finds it through argument-dependent lookup.
  friend typename Tag::type Get(Tag) { return Member; }
};

struct CheckPathValidity {
  using type = void (dtCrowd::*)(dtCrowdAgent**, const int, const float);
  friend type Get(CheckPathValidity);
};
struct UpdateMoveRequest {
  using type = void (dtCrowd::*)(const float);
  friend type Get(UpdateMoveRequest);
};
struct UpdateTopologyOptimization {
  using type = void (dtCrowd::*)(dtCrowdAgent**, const int, const float);
  friend type Get(UpdateTopologyOptimization);
};
struct AgentAnimations {
  using type = dtCrowdAgentAnimation* dtCrowd::*;
  friend type Get(AgentAnimations);
};
// Each tag's type has to match the Detour member's signature exactly, or the instantiation does
// not compile.
template struct Expose<CheckPathValidity, &dtCrowd::checkPathValidity>;
template struct Expose<UpdateMoveRequest, &dtCrowd::updateMoveRequest>;
template struct Expose<UpdateTopologyOptimization, &dtCrowd::updateTopologyOptimization>;
template struct Expose<AgentAnimations, &dtCrowd::m_agentAnims>;

// The most agents one grid query returns, the asking agent included.
constexpr int kMaxGridIds = 32;
// Ends a bucket chain, so pool indexes must stay below 65535; at four items per agent that holds
// for up to 16383 agents.
constexpr unsigned short kNoItem = 0xffff;
constexpr float kCollisionResolveFactor = 0.7f;

// (int)floorf(x) without the call to floorf: a float's integer part is exact
// in a float, so the comparison is too.
int FloorToInt(float x) {
  // The cast truncates toward zero: -1.5 becomes -1, which is greater than -1.5, so the result is
  // stepped down to -2.
  const int t = static_cast<int>(x);
  return t - (static_cast<float>(t) > x ? 1 : 0);
}

// n must be a power of two, since n - 1 serves as the bit mask; this keeps the result in 0..n-1
// for negative cells too. Different cells may share a bucket, so readers compare the cell as well.
int HashCell(int x, int y, int n) { return ((x * 73856093) ^ (y * 19349663)) & (n - 1); }

// The agent's slot in the crowd, which differs from its position in agents_. Found by pointer
// difference, so the agent must live in the crowd's own array.
int IndexOf(dtCrowd& crowd, const dtCrowdAgent* agent) { return static_cast<int>(agent - crowd.getEditableAgent(0)); }

dtNavMeshQuery* QueryOf(dtCrowd& crowd) { return const_cast<dtNavMeshQuery*>(crowd.getNavMeshQuery()); }

const dtQueryFilter* FilterOf(dtCrowd& crowd, const dtCrowdAgent* agent) {
  return crowd.getFilter(agent->params.queryFilterType);
}

bool Walking(const dtCrowdAgent* agent) { return agent->state == DT_CROWDAGENT_STATE_WALKING; }

// A velocity target has no path to follow, so the corner and link passes leave such agents out.
bool Steered(const dtCrowdAgent* agent) {
  return agent->targetState != DT_CROWDAGENT_TARGET_NONE && agent->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

// Keeps the nearest neighbours, nearest first; a tie goes before the one held.
int AddNeighbour(int index, float dist, dtCrowdNeighbour* neighbours, int count, int max) {
  dtCrowdNeighbour* slot = nullptr;
  if (!count) {
    slot = &neighbours[count];
  } else if (dist >= neighbours[count - 1].dist) {
    // The list is full and the newcomer is no nearer than the last one held, so it is dropped.
    if (count >= max) return count;
    slot = &neighbours[count];
  } else {
    int i = 0;
    while (i < count && dist > neighbours[i].dist) ++i;
    const int target = i + 1;
    // In a full list the last neighbour falls off: with count 6, max 6 and i 2, the target is 3
    // and only 3 of the 4 later entries move.
    const int moved = dtMin(count - i, max - target);
    // Copied from the back, so that no entry is overwritten before it has moved.
    for (int k = moved - 1; k >= 0; --k) neighbours[target + k] = neighbours[i + k];
    slot = &neighbours[i];
  }
  slot->idx = index;
  slot->dist = dist;
  return dtMin(count + 1, max);
}

void SmoothSteerDirection(const dtCrowdAgent* agent, float* dir) {
  if (!agent->ncorners) {
    dtVset(dir, 0, 0, 0);
    return;
  }
  const float* p0 = &agent->cornerVerts[0];
  // With a single corner this is the same point as p0, and the result keeps the straight
  // direction.
  const float* p1 = &agent->cornerVerts[dtMin(1, agent->ncorners - 1) * 3];
  float dir0[3], dir1[3];
  dtVsub(dir0, p0, agent->npos);
  dtVsub(dir1, p1, agent->npos);
  dir0[1] = 0;
  dir1[1] = 0;
  const float len0 = dtVlen(dir0);
  const float len1 = dtVlen(dir1);
  if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
  // Leans away from the next leg so that the agent takes the bend wide. With the first corner at
  // (4, 0, 0) and the second along (0.8, 0, 0.6), the aim becomes (2.4, 0, -1.2) before
  // normalising.
  dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
  dir[1] = 0;
  dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
  dtVnormalize(dir);
}

void StraightSteerDirection(const dtCrowdAgent* agent, float* dir) {
  if (!agent->ncorners) {
    dtVset(dir, 0, 0, 0);
    return;
  }
  dtVsub(dir, &agent->cornerVerts[0], agent->npos);
  dir[1] = 0;
  dtVnormalize(dir);
}

float DistanceToGoal(const dtCrowdAgent* agent, float range) {
  if (!agent->ncorners) return range;
  const int last = agent->ncorners - 1;
  // Only a last corner that ends the path is the goal; otherwise the path goes on and the full
  // range is returned, which means no slowing down.
  if (agent->cornerFlags[last] & DT_STRAIGHTPATH_END)
    return dtMin(dtVdist2D(agent->npos, &agent->cornerVerts[last * 3]), range);
  return range;
}

bool OverOffMeshLink(const dtCrowdAgent* agent, float radius) {
  if (!agent->ncorners) return false;
  const int last = agent->ncorners - 1;
  if (!(agent->cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) return false;
  return dtVdist2DSqr(agent->npos, &agent->cornerVerts[last * 3]) < radius * radius;
}

void Integrate(dtCrowdAgent* agent, float dt) {
  const float maxDelta = agent->params.maxAcceleration * dt;
  float dv[3];
  dtVsub(dv, agent->nvel, agent->vel);
  const float ds = dtVlen(dv);
  // Caps the change of velocity: with an acceleration of 8 and a dt of 0.05 at most 0.4 may
  // change, so a wanted change of 1 is scaled to 0.4.
  if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
  dtVadd(agent->vel, agent->vel, dv);
  // Below this speed the agent stops dead and its position keeps the same bits, which the exact
  // comparisons in the memos rely on.
  if (dtVlen(agent->vel) > 0.0001f)
    dtVmad(agent->npos, agent->npos, agent->vel, dt);
  else
    dtVset(agent->vel, 0, 0, 0);
}

float Tween(float t, float t0, float t1) { return dtClamp((t - t0) / (t1 - t0), 0.0f, 1.0f); }

// Compares bits, not values: 0 and -0 count as different, which merely costs a repeated
// computation.
bool Same(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

// Whether the neighbour list serves more than the collisions.
bool SteersByNeighbours(const dtCrowdAgent* agent) {
  // Avoidance samples for each walking agent, even one without a target, whereas Steer skips
  // those, so separation counts only with a target.
  if (agent->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) return true;
  return agent->targetState != DT_CROWDAGENT_TARGET_NONE && (agent->params.updateFlags & DT_CROWD_SEPARATION);
}

}  // namespace

NavCrowdStep::NavCrowdStep() = default;

NavCrowdStep::~NavCrowdStep() { dtFreeObstacleAvoidanceQuery(avoidance_); }

bool NavCrowdStep::Init(dtCrowd& crowd) {
  // The crowd's maximum, not the number active now, so agents added later fit. Calling Init again
  // clears the memos and keeps the avoidance query.
  const int capacity = crowd.getAgentCount();
  agents_.assign(static_cast<size_t>(capacity), nullptr);
  seen_.assign(static_cast<size_t>(capacity), 0u);
  memos_.assign(static_cast<size_t>(capacity), Memo{});
  queryPos_.assign(static_cast<size_t>(capacity) * 3, 0.0f);
  listWaits_.assign(static_cast<size_t>(capacity), 0);
  touchItems_.assign(static_cast<size_t>(capacity), TouchItem{});
  // Rounded up to a power of two for HashCell: 100 agents give 256 buckets here and, with 400 pool
  // items, 512 in the neighbour grid.
  touchBuckets_.assign(dtNextPow2(static_cast<unsigned>(capacity) * 2), -1);
  stamp_ = 0;
  poolSize_ = capacity * 4;
  pool_.assign(static_cast<size_t>(poolSize_), GridItem{});
  buckets_.assign(dtNextPow2(static_cast<unsigned>(poolSize_)), kNoItem);
  cellSize_ = crowd.getGrid()->getCellSize();
  invCellSize_ = 1.0f / cellSize_;
  if (!avoidance_) avoidance_ = dtAllocObstacleAvoidanceQuery();
  // Room for a full neighbour list and eight wall segments.
  return avoidance_ && avoidance_->init(DT_CROWDAGENT_MAX_NEIGHBOURS, 8);
}

void NavCrowdStep::Update(dtCrowd& crowd, float dt) {
  dtCrowdAgent** agents = agents_.data();
  // Packs the active agents at the front. Positions in this list hold for this step only, so the
  // per-step arrays use them, while memos_, which outlives the step, is indexed by crowd slot.
  const int count = crowd.getActiveAgents(agents, static_cast<int>(agents_.size()));
  (crowd.*Get(CheckPathValidity{}))(agents, count, dt);
  (crowd.*Get(UpdateMoveRequest{}))(dt);
  (crowd.*Get(UpdateTopologyOptimization{}))(agents, count, dt);
  FillGrid(count);
  FindNeighbours(crowd, count);
  FindCorners(crowd, count);
  TriggerOffMeshLinks(crowd, count);
  Steer(crowd, count);
  PlanVelocities(crowd, count);
  // Starts after the velocities of all agents are planned, so that each plan saw the others where
  // they stood before moving.
  for (int i = 0; i < count; ++i)
    if (Walking(agents[i])) Integrate(agents[i], dt);
  ResolveCollisions(crowd, count);
  MoveAlongMesh(crowd, count);
  AnimateOffMeshLinks(crowd, count, dt);
}

void NavCrowdStep::FillGrid(int count) {
  std::fill(buckets_.begin(), buckets_.end(), kNoItem);
  poolHead_ = 0;
  const int bucketCount = static_cast<int>(buckets_.size());
  largestRadius_ = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float* p = agents_[static_cast<size_t>(i)]->npos;
    const float r = agents_[static_cast<size_t>(i)]->params.radius;
    // The snapshot stays as it is while agents move later in the step; late neighbour lists and
    // the touch test measure from it.
    dtVcopy(&queryPos_[static_cast<size_t>(i) * 3], p);
    largestRadius_ = std::max(largestRadius_, r);
    const int minX = FloorToInt((p[0] - r) * invCellSize_);
    const int minY = FloorToInt((p[2] - r) * invCellSize_);
    const int maxX = FloorToInt((p[0] + r) * invCellSize_);
    const int maxY = FloorToInt((p[2] + r) * invCellSize_);
    // An agent is entered in each cell its bounding square touches. At x 1.9 with radius 0.6 and
    // cells of 2, it spans 1.3 to 2.5 and so cells 0 and 1.
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        // A full pool takes no more entries, though the loop goes on to record positions and the
        // largest radius.
        if (poolHead_ >= poolSize_) continue;
        const int h = HashCell(x, y, bucketCount);
        GridItem& item = pool_[static_cast<size_t>(poolHead_)];
        item.id = static_cast<unsigned short>(i);
        item.x = static_cast<short>(x);
        item.y = static_cast<short>(y);
        // Pushed on the front of the chain, so a query meets the latest agent first.
        item.next = buckets_[static_cast<size_t>(h)];
        buckets_[static_cast<size_t>(h)] = static_cast<unsigned short>(poolHead_);
        ++poolHead_;
      }
  }
}

int NavCrowdStep::QueryGrid(float minXf, float minYf, float maxXf, float maxYf, unsigned short* ids, int maxIds) {
  const int minX = FloorToInt(minXf * invCellSize_);
  const int minY = FloorToInt(minYf * invCellSize_);
  const int maxX = FloorToInt(maxXf * invCellSize_);
  const int maxY = FloorToInt(maxYf * invCellSize_);
  // A fresh stamp per query marks agents as seen without clearing the array. When the counter
  // wraps to 0, old marks could match again, so they are wiped and counting restarts at 1.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    stamp_ = 1;
  }
  const int bucketCount = static_cast<int>(buckets_.size());
  int n = 0;
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x)
      for (unsigned short idx = buckets_[static_cast<size_t>(HashCell(x, y, bucketCount))]; idx != kNoItem;) {
        const GridItem& item = pool_[idx];
        idx = item.next;
        // Another cell that hashes to the same bucket.
        if (static_cast<int>(item.x) != x || static_cast<int>(item.y) != y) continue;
        unsigned& seen = seen_[item.id];
        // An agent that covers several cells is reported once.
        if (seen == stamp_) continue;
        // When the output is full the search ends with those met so far, in cell order rather than
        // by distance.
        if (n >= maxIds) return n;
        seen = stamp_;
        ids[n++] = item.id;
      }
  return n;
}

void NavCrowdStep::FindNeighbours(dtCrowd& crowd, int count) {
  for (int i = 0; i < count; ++i) {
    dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
    listWaits_[static_cast<size_t>(i)] = 0;
    if (!Walking(ag)) continue;
    UpdateBoundary(crowd, ag);
    if (SteersByNeighbours(ag)) {
      ListNeighbours(crowd, i);
    } else {
      // Emptied so that nothing reads last step's list; ResolveCollisions fills it if a touch
      // becomes possible.
      ag->nneis = 0;
      listWaits_[static_cast<size_t>(i)] = 1;
    }
  }
}

void NavCrowdStep::UpdateBoundary(dtCrowd& crowd, dtCrowdAgent* ag) {
  Memo& memo = memos_[static_cast<size_t>(IndexOf(crowd, ag))];
  const float range = ag->params.collisionQueryRange;
  // An agent at the very spot where its last check passed, with the same range, filter and
  // boundary centre, skips the check.
  if (memo.boundaryKept && memo.boundaryRange == range && memo.boundaryFilter == ag->params.queryFilterType &&
      Same(memo.boundaryPos, ag->npos) && Same(memo.boundaryCenter, ag->boundary.getCenter()))
    return;
  // Gathered again once the agent has moved a quarter of its range, or when it went stale.
  dtNavMeshQuery* query = QueryOf(crowd);
  // With a range of 4 the walls are gathered again after a move of more than 1.
  const float updateThr = range * 0.25f;
  if (dtVdist2DSqr(ag->npos, ag->boundary.getCenter()) > dtSqr(updateThr) ||
      !ag->boundary.isValid(query, FilterOf(crowd, ag))) {
    ag->boundary.update(ag->corridor.getFirstPoly(), ag->npos, range, query, FilterOf(crowd, ag));
    // A fresh boundary has not passed the check yet, so the next step runs it once before the memo
    // may skip it.
    memo.boundaryKept = false;
    return;
  }
  memo.boundaryKept = true;
  memo.boundaryRange = range;
  memo.boundaryFilter = ag->params.queryFilterType;
  dtVcopy(memo.boundaryPos, ag->npos);
  dtVcopy(memo.boundaryCenter, ag->boundary.getCenter());
}

// The nearest agents within the query range, as at the neighbour search.
void NavCrowdStep::ListNeighbours(dtCrowd& crowd, int i) {
  // Reads the snapshot and the unchanged grid instead of npos, so a list made late in
  // ResolveCollisions equals the one FindNeighbours would have made.
  dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
  listWaits_[static_cast<size_t>(i)] = 0;
  const float range = ag->params.collisionQueryRange;
  const float* pos = &queryPos_[static_cast<size_t>(i) * 3];
  unsigned short ids[kMaxGridIds];
  const int found = QueryGrid(pos[0] - range, pos[2] - range, pos[0] + range, pos[2] + range, ids, kMaxGridIds);
  int n = 0;
  for (int k = 0; k < found; ++k) {
    if (ids[k] == i) continue;
    const dtCrowdAgent* other = agents_[ids[k]];
    float diff[3];
    dtVsub(diff, pos, &queryPos_[static_cast<size_t>(ids[k]) * 3]);
    // Agents on different floors do not count: two of height 2 are ignored from a vertical gap of
    // 2 upward.
    if (dtMathFabsf(diff[1]) >= (ag->params.height + other->params.height) / 2.0f) continue;
    diff[1] = 0;
    const float distSqr = dtVlenSqr(diff);
    if (distSqr > dtSqr(range)) continue;
    n = AddNeighbour(ids[k], distSqr, ag->neis, n, DT_CROWDAGENT_MAX_NEIGHBOURS);
  }
  ag->nneis = n;
  // Grid ids are positions in agents_, but neis must hold crowd slots, because the later passes
  // index it from the crowd's first agent.
  for (int j = 0; j < n; ++j) ag->neis[j].idx = IndexOf(crowd, agents_[static_cast<size_t>(ag->neis[j].idx)]);
}

// The agents' positions at the neighbour search, one cell each, in cells of
// about the reach of a touch: the check below looks at a handful of agents.
void NavCrowdStep::FillTouchGrid(int count) {
  // A largest radius of 0.5 gives cells of 2. The fallback keeps the inverse finite when no agent
  // has a radius.
  touchCell_ = largestRadius_ > 0.0f ? 4.0f * largestRadius_ : 1.0f;
  const float inv = 1.0f / touchCell_;
  std::fill(touchBuckets_.begin(), touchBuckets_.end(), -1);
  const int bucketCount = static_cast<int>(touchBuckets_.size());
  for (int i = 0; i < count; ++i) {
    const float* p = &queryPos_[static_cast<size_t>(i) * 3];
    TouchItem& item = touchItems_[static_cast<size_t>(i)];
    item.x = FloorToInt(p[0] * inv);
    item.y = FloorToInt(p[2] * inv);
    int& head = touchBuckets_[static_cast<size_t>(HashCell(item.x, item.y, bucketCount))];
    item.next = head;
    // Marks that nothing was searched yet: any positive reach is larger and triggers the first
    // search.
    item.searched = -1.0f;
    head = i;
  }
}

// Squared distance from agent i to the nearest agent at the neighbour search,
// looking as far as the range; beyond it, infinity.
float NavCrowdStep::NearestWithin(int i, float range) const {
  const float* pos = &queryPos_[static_cast<size_t>(i) * 3];
  const float inv = 1.0f / touchCell_;
  const int minX = FloorToInt((pos[0] - range) * inv);
  const int minY = FloorToInt((pos[2] - range) * inv);
  const int maxX = FloorToInt((pos[0] + range) * inv);
  const int maxY = FloorToInt((pos[2] + range) * inv);
  const int bucketCount = static_cast<int>(touchBuckets_.size());
  float nearest = std::numeric_limits<float>::infinity();
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x)
      for (int k = touchBuckets_[static_cast<size_t>(HashCell(x, y, bucketCount))]; k >= 0;) {
        const TouchItem& item = touchItems_[static_cast<size_t>(k)];
        // Checks the cell as well as the agent, since chains mix cells that share a bucket.
        if (k != i && item.x == x && item.y == y)
          nearest = std::min(nearest, dtVdist2DSqr(pos, &queryPos_[static_cast<size_t>(k) * 3]));
        k = item.next;
      }
  // The cells cover more than the circle, so a hit in a corner may lie beyond the range; it is
  // given as infinity too.
  return nearest <= range * range ? nearest : std::numeric_limits<float>::infinity();
}

float NavCrowdStep::LargestMoveSinceQuery(int count) const {
  float largest = 0.0f;
  for (int i = 0; i < count; ++i)
    largest = std::max(largest, dtVdist2DSqr(agents_[static_cast<size_t>(i)]->npos, &queryPos_[static_cast<size_t>(i) * 3]));
  return dtMathSqrtf(largest);
}

void NavCrowdStep::FindCorners(dtCrowd& crowd, int count) {
  dtNavMeshQuery* query = QueryOf(crowd);
  for (int i = 0; i < count; ++i) {
    dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
    if (!Walking(ag) || !Steered(ag)) continue;
    // Replaces the corners that the link and steering passes below read; later passes must cope
    // with a count of 0.
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys, DT_CROWDAGENT_MAX_CORNERS,
                                            query, FilterOf(crowd, ag));
    // Cut straight to the corner after next when it is in sight.
    if ((ag->params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag->ncorners > 0) {
      const float* target = &ag->cornerVerts[dtMin(1, ag->ncorners - 1) * 3];
      ag->corridor.optimizePathVisibility(target, ag->params.pathOptimizationRange, query, FilterOf(crowd, ag));
    }
  }
}

void NavCrowdStep::TriggerOffMeshLinks(dtCrowd& crowd, int count) {
  dtCrowdAgentAnimation* anims = crowd.*Get(AgentAnimations{});
  for (int i = 0; i < count; ++i) {
    dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
    if (!Walking(ag) || !Steered(ag)) continue;
    // The link is taken from 2.25 radii away, so the agent need not reach its exact start.
    if (!OverOffMeshLink(ag, ag->params.radius * 2.25f)) continue;
    dtCrowdAgentAnimation* anim = &anims[IndexOf(crowd, ag)];
    dtPolyRef refs[2];
    if (!ag->corridor.moveOverOffmeshConnection(ag->cornerPolys[ag->ncorners - 1], refs, anim->startPos, anim->endPos,
                                                QueryOf(crowd)))
      continue;  // the path check replans around a bad link
    // The animation first leads from here to the start of the link, so that the agent does not
    // jump there.
    dtVcopy(anim->initPos, ag->npos);
    anim->polyRef = refs[1];
    anim->active = true;
    anim->t = 0.0f;
    // Half the time the distance takes at full speed: 6 units at speed 3 last 1 second.
    anim->tmax = (dtVdist2D(anim->startPos, anim->endPos) / ag->params.maxSpeed) * 0.5f;
    // Leaving the walking state takes the agent out of the remaining walking passes of this step
    // and those after, until the animation ends.
    ag->state = DT_CROWDAGENT_STATE_OFFMESH;
    ag->ncorners = 0;
    ag->nneis = 0;
  }
}

void NavCrowdStep::Steer(dtCrowd& crowd, int count) {
  dtCrowdAgent* base = crowd.getEditableAgent(0);
  for (int i = 0; i < count; ++i) {
    dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
    if (!Walking(ag) || ag->targetState == DT_CROWDAGENT_TARGET_NONE) continue;
    float dvel[3] = {0, 0, 0};
    if (ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
      // For this kind of target targetPos holds a velocity, not a place.
      dtVcopy(dvel, ag->targetPos);
      ag->desiredSpeed = dtVlen(ag->targetPos);
    } else {
      if (ag->params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)
        SmoothSteerDirection(ag, dvel);
      else
        StraightSteerDirection(ag, dvel);
      // Slow down over the last two radii of the path.
      const float slowDownRadius = ag->params.radius * 2;
      // With radius 0.5 the slowing starts 1 unit before the goal; at 0.4 units the agent wants
      // 0.4 of its top speed.
      const float speedScale = DistanceToGoal(ag, slowDownRadius) / slowDownRadius;
      ag->desiredSpeed = ag->params.maxSpeed;
      dtVscale(dvel, dvel, ag->desiredSpeed * speedScale);
    }
    if (ag->params.updateFlags & DT_CROWD_SEPARATION) {
      const float separationDist = ag->params.collisionQueryRange;
      const float invSeparationDist = 1.0f / separationDist;
      const float separationWeight = ag->params.separationWeight;
      float w = 0;
      float disp[3] = {0, 0, 0};
      for (int j = 0; j < ag->nneis; ++j) {
        const dtCrowdAgent* nei = &base[ag->neis[j].idx];
        float diff[3];
        dtVsub(diff, ag->npos, nei->npos);
        diff[1] = 0;
        const float distSqr = dtVlenSqr(diff);
        // Agents almost on one spot give no usable direction, and the division by dist below would
        // blow up.
        if (distSqr < 0.00001f) continue;
        if (distSqr > dtSqr(separationDist)) continue;
        const float dist = dtMathSqrtf(distSqr);
        // Falls from the full weight when close to nothing at the edge of the range: at half the
        // range 1 - 0.25 leaves 0.75 of it.
        const float weight = separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
        dtVmad(disp, disp, diff, weight / dist);
        w += 1.0f;
      }
      if (w > 0.0001f) {
        // Adds the average push, so a dense crowd does not push harder merely by its number.
        dtVmad(dvel, dvel, disp, 1.0f / w);
        const float speedSqr = dtVlenSqr(dvel);
        const float desiredSqr = dtSqr(ag->desiredSpeed);
        if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
      }
    }
    dtVcopy(ag->dvel, dvel);
  }
}

void NavCrowdStep::PlanVelocities(dtCrowd& crowd, int count) {
  for (int i = 0; i < count; ++i) {
    dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
    if (!Walking(ag)) continue;
    if (!(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)) {
      // Without avoidance the wish becomes the velocity that Integrate steers toward.
      dtVcopy(ag->nvel, ag->dvel);
      continue;
    }
    Sample(crowd, ag, *crowd.getObstacleAvoidanceParams(ag->params.obstacleAvoidanceType));
  }
}

// The neighbours and the wall segments facing the agent, then the samples.
void NavCrowdStep::Sample(dtCrowd& crowd, dtCrowdAgent* ag, const dtObstacleAvoidanceParams& params) {
  const dtCrowdAgent* base = crowd.getAgent(0);
  // Decides once per agent which sampler is used; the chosen one gets all the obstacles and writes
  // nvel.
  const bool own = NavVelocitySampler::Handles(params);
  sampler_.Reset();
  avoidance_->reset();
  for (int j = 0; j < ag->nneis; ++j) {
    const dtCrowdAgent* nei = &base[ag->neis[j].idx];
    if (own)
      sampler_.AddCircle(nei->npos, nei->params.radius, nei->vel, nei->dvel);
    else
      avoidance_->addCircle(nei->npos, nei->params.radius, nei->vel, nei->dvel);
  }
  for (int j = 0; j < ag->boundary.getSegmentCount(); ++j) {
    const float* s = ag->boundary.getSegment(j);
    // A negative area means the agent is on the back side of the segment, which must not block it.
    if (dtTriArea2D(ag->npos, s, s + 3) < 0.0f) continue;
    if (own)
      sampler_.AddSegment(s, s + 3);
    else
      avoidance_->addSegment(s, s + 3);
  }
  if (own)
    sampler_.SampleAdaptive(ag->npos, ag->params.radius, ag->desiredSpeed, ag->vel, ag->dvel, ag->nvel, params);
  else
    avoidance_->sampleVelocityAdaptive(ag->npos, ag->params.radius, ag->desiredSpeed, ag->vel, ag->dvel, ag->nvel,
                                       &params, nullptr);
}

void NavCrowdStep::ResolveCollisions(dtCrowd& crowd, int count) {
  dtCrowdAgent* base = crowd.getEditableAgent(0);
  // The touch grid is built only when some agent's list was put off, and before the passes below
  // change any position.
  if (std::find(listWaits_.begin(), listWaits_.begin() + count, 1) != listWaits_.begin() + count) FillTouchGrid(count);
  for (int iter = 0; iter < 4; ++iter) {
    // Two agents touching now were at most this much farther apart at the search.
    const float slack = 2.0f * LargestMoveSinceQuery(count) + largestRadius_;
    // Displacements are worked out for all agents from the same positions and added only in the
    // second loop, so the outcome does not hang on who comes first.
    for (int i = 0; i < count; ++i) {
      dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
      if (!Walking(ag)) continue;
      const int idx0 = IndexOf(crowd, ag);
      dtVset(ag->disp, 0, 0, 0);
      if (listWaits_[static_cast<size_t>(i)]) {
        // With both radii 0.5 and a largest move of 0.1 the slack is 0.7 and the reach about
        // 1.213. Agents now touching at 1.0 were at most 1.2 apart at the search, so none is
        // missed; the small extras absorb rounding.
        const float reach = (ag->params.radius + slack) * 1.01f + 1e-3f;
        TouchItem& touch = touchItems_[static_cast<size_t>(i)];
        // A search that already covered this reach is reused in later passes; for a reach of 1.213
        // it looks as far as about 1.82.
        if (reach > touch.searched) {
          // Looks a little farther than needed: the reach grows with each pass.
          touch.searched = reach * 1.5f;
          touch.nearestSqr = NearestWithin(i, touch.searched);
        }
        // Nobody can be touching, so the displacement stays zero and the list stays put off.
        if (touch.nearestSqr > reach * reach) continue;
        // Also clears the waiting flag, so later passes use this list directly.
        ListNeighbours(crowd, i);
      }
      float w = 0;
      for (int j = 0; j < ag->nneis; ++j) {
        const dtCrowdAgent* nei = &base[ag->neis[j].idx];
        const int idx1 = ag->neis[j].idx;
        float diff[3];
        dtVsub(diff, ag->npos, nei->npos);
        diff[1] = 0;
        float dist = dtVlenSqr(diff);
        if (dist > dtSqr(ag->params.radius + nei->params.radius)) continue;
        dist = dtMathSqrtf(dist);
        float pen = (ag->params.radius + nei->params.radius) - dist;
        if (dist < 0.0001f) {
          // On top of each other: part along sides that differ.
          if (idx0 > idx1)
            dtVset(diff, -ag->dvel[2], 0, ag->dvel[0]);
          else
            dtVset(diff, ag->dvel[2], 0, -ag->dvel[0]);
          pen = 0.01f;
        } else {
          // Each agent takes half the overlap, damped by the factor; dividing by dist makes diff a
          // unit vector. Radii of 0.5 at distance 0.8 overlap by 0.2, so each moves 0.07 and the
          // next pass works on the rest.
          pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolveFactor;
        }
        dtVmad(ag->disp, ag->disp, diff, pen);
        w += 1.0f;
      }
      if (w > 0.0001f) {
        // Averaged, so that several neighbours on one side do not add up to an overshoot.
        const float iw = 1.0f / w;
        dtVscale(ag->disp, ag->disp, iw);
      }
    }
    for (int i = 0; i < count; ++i) {
      dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
      if (Walking(ag)) dtVadd(ag->npos, ag->npos, ag->disp);
    }
  }
}

void NavCrowdStep::MoveAlongMesh(dtCrowd& crowd, int count) {
  dtNavMeshQuery* query = QueryOf(crowd);
  for (int i = 0; i < count; ++i) {
    dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
    if (!Walking(ag)) continue;
    Move(ag, memos_[static_cast<size_t>(IndexOf(crowd, ag))], query, FilterOf(crowd, ag));
    // The corridor's position is the one kept to the mesh, so it overrides where integration and
    // collisions put the agent.
    dtVcopy(ag->npos, ag->corridor.getPos());
    // With no path the corridor keeps only the polygon the agent stands on.
    if (!Steered(ag)) {
      ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
      ag->partial = false;
    }
  }
}

// A move from where the corridor stands to the same place, on a corridor of
// one polygon, gives back the same position and polygon every time.
void NavCrowdStep::Move(dtCrowdAgent* ag, Memo& memo, dtNavMeshQuery* query, const dtQueryFilter* filter) {
  dtPathCorridor& corridor = ag->corridor;
  // Taken before the move, because movePosition changes the corridor it is compared with.
  const bool still = corridor.getPathCount() == 1 && Same(ag->npos, corridor.getPos());
  // The last such move from this spot, polygon and filter changed nothing, so the mesh query is
  // skipped.
  if (still && memo.settled && memo.settledRef == corridor.getFirstPoly() &&
      memo.settledFilter == ag->params.queryFilterType && Same(memo.settledPos, ag->npos))
    return;
  const dtPolyRef ref = corridor.getFirstPoly();
  corridor.movePosition(ag->npos, query, filter);
  // Remembered only when the agent started at the corridor's position and ended on the same
  // polygon at the same bits; any other outcome clears the memo, and the next step asks the mesh
  // again.
  memo.settled = still && corridor.getPathCount() == 1 && corridor.getFirstPoly() == ref && Same(corridor.getPos(), ag->npos);
  if (!memo.settled) return;
  memo.settledRef = ref;
  memo.settledFilter = ag->params.queryFilterType;
  dtVcopy(memo.settledPos, ag->npos);
}

void NavCrowdStep::AnimateOffMeshLinks(dtCrowd& crowd, int count, float dt) {
  dtCrowdAgentAnimation* anims = crowd.*Get(AgentAnimations{});
  for (int i = 0; i < count; ++i) {
    dtCrowdAgent* ag = agents_[static_cast<size_t>(i)];
    dtCrowdAgentAnimation* anim = &anims[IndexOf(crowd, ag)];
    // Goes by the animation rather than the agent's state, and so picks up links triggered earlier
    // in this same step.
    if (!anim->active) continue;
    anim->t += dt;
    // Time is up: the agent stays where the last blend put it and walks again from the next step.
    if (anim->t > anim->tmax) {
      anim->active = false;
      ag->state = DT_CROWDAGENT_STATE_WALKING;
      continue;
    }
    // The first 15 percent leads to the start of the link and the rest crosses it: with a tmax of
    // 1 that is 0.15 and 0.85 seconds.
    const float ta = anim->tmax * 0.15f;
    const float tb = anim->tmax;
    if (anim->t < ta)
      dtVlerp(ag->npos, anim->initPos, anim->startPos, Tween(anim->t, 0.0f, ta));
    else
      dtVlerp(ag->npos, anim->startPos, anim->endPos, Tween(anim->t, ta, tb));
    // The blend moves the agent, so its velocities are zeroed; neighbours do not plan around a
    // stale speed, and walking resumes from rest.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
  }
}

}  // namespace engine

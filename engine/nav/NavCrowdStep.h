// NavCrowdStep: one step of Detour's crowd, moving every agent the same to the
// bit as dtCrowd::update, with less work. The path requests, path checks and
// topology passes are Detour's own; the neighbour search, steering, avoidance,
// collisions and moves are done here, where
//   - the neighbour grid drops its repeats by a stamp instead of searching its
//     results for each one;
//   - an agent that only collides (no avoidance, no separation) gets its list
//     of neighbours only when someone comes near enough to touch it, else it
//     keeps none (nneis 0): nothing else reads that list;
//   - an agent standing still on a one-polygon corridor is not moved along the
//     mesh again, nor its boundary checked again: both would give back what
//     they gave last step (the mesh and filters do not change under a crowd);
//   - velocities are sampled by NavVelocitySampler, the same to the bit.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/nav/NavVelocitySampler.h"

class dtCrowd;
struct dtCrowdAgent;
struct dtObstacleAvoidanceParams;
class dtObstacleAvoidanceQuery;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavCrowdStep {
 public:
  NavCrowdStep();
  ~NavCrowdStep();
  NavCrowdStep(const NavCrowdStep&) = delete;
  NavCrowdStep& operator=(const NavCrowdStep&) = delete;

  // Sizes the scratch for a crowd just initialised; false when out of memory.
  bool Init(dtCrowd& crowd);
  void Update(dtCrowd& crowd, float dt);

 private:
  struct GridItem {
    unsigned short id;
    short x, y;
    unsigned short next;
  };

  struct Memo {
    // Corridor start and position that a move along the mesh gave back unchanged.
    bool settled = false;
    unsigned char settledFilter = 0;
    std::uint64_t settledRef = 0;  // wide enough for either size of polygon reference
    float settledPos[3] = {0, 0, 0};
    // Position and boundary centre at which the boundary needed no update.
    bool boundaryKept = false;
    unsigned char boundaryFilter = 0;
    float boundaryRange = 0.0f;
    float boundaryPos[3] = {0, 0, 0};
    float boundaryCenter[3] = {0, 0, 0};
  };

  void FillGrid(int count);
  void UpdateBoundary(dtCrowd& crowd, dtCrowdAgent* agent);
  void ListNeighbours(dtCrowd& crowd, int i);
  void FillTouchGrid(int count);
  float NearestWithin(int i, float range) const;
  float LargestMoveSinceQuery(int count) const;
  int QueryGrid(float minX, float minY, float maxX, float maxY, unsigned short* ids, int maxIds);
  void FindNeighbours(dtCrowd& crowd, int count);
  void FindCorners(dtCrowd& crowd, int count);
  void TriggerOffMeshLinks(dtCrowd& crowd, int count);
  void Steer(dtCrowd& crowd, int count);
  void PlanVelocities(dtCrowd& crowd, int count);
  void Sample(dtCrowd& crowd, dtCrowdAgent* agent, const dtObstacleAvoidanceParams& params);
  void ResolveCollisions(dtCrowd& crowd, int count);
  void MoveAlongMesh(dtCrowd& crowd, int count);
  void Move(dtCrowdAgent* agent, Memo& memo, dtNavMeshQuery* query, const dtQueryFilter* filter);
  void AnimateOffMeshLinks(dtCrowd& crowd, int count, float dt);

  std::vector<dtCrowdAgent*> agents_;
  std::vector<Memo> memos_;  // by crowd index
  // Positions at the neighbour search, by place in agents_; agents whose list waits.
  std::vector<float> queryPos_;
  std::vector<unsigned char> listWaits_;
  float largestRadius_ = 0.0f;
  struct TouchItem {
    int x = 0, y = 0;
    int next = -1;
    float searched = -1.0f;  // how far the nearest was looked for this step
    float nearestSqr = 0.0f;
  };
  float touchCell_ = 1.0f;
  std::vector<TouchItem> touchItems_;  // by place in agents_
  std::vector<int> touchBuckets_;
  NavVelocitySampler sampler_;
  dtObstacleAvoidanceQuery* avoidance_ = nullptr;  // for patterns the sampler leaves to Detour
  // The neighbour grid, laid out as Detour's so that a cell lists its agents
  // in the same order.
  float cellSize_ = 1.0f;
  float invCellSize_ = 1.0f;
  int poolSize_ = 0;
  int poolHead_ = 0;
  std::vector<GridItem> pool_;
  std::vector<unsigned short> buckets_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
};

}  // namespace engine

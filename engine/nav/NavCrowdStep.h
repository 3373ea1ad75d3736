// NavCrowdStep: one step of Detour's crowd, the same to the bit as
// dtCrowd::update, with less work. The path requests, path checks and topology
// passes are Detour's own; the neighbour search, steering, avoidance,
// collisions and moves are done here, where the neighbour grid drops its
// repeats by a stamp instead of searching its results for each one.
#pragma once
#include <vector>

class dtCrowd;
struct dtCrowdAgent;
class dtObstacleAvoidanceQuery;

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

  void FillGrid(int count);
  int QueryGrid(float minX, float minY, float maxX, float maxY, unsigned short* ids, int maxIds);
  void FindNeighbours(dtCrowd& crowd, int count);
  void FindCorners(dtCrowd& crowd, int count);
  void TriggerOffMeshLinks(dtCrowd& crowd, int count);
  void Steer(dtCrowd& crowd, int count);
  void PlanVelocities(dtCrowd& crowd, int count);
  void ResolveCollisions(dtCrowd& crowd, int count);
  void MoveAlongMesh(dtCrowd& crowd, int count);
  void AnimateOffMeshLinks(dtCrowd& crowd, int count, float dt);

  std::vector<dtCrowdAgent*> agents_;
  dtObstacleAvoidanceQuery* avoidance_ = nullptr;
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

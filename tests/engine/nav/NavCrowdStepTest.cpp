// The engine's crowd step must move a crowd exactly as Detour's own update:
// two crowds on one mesh, stepped side by side, compared to the bit.
#include <gtest/gtest.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <memory>

#include "engine/nav/NavCrowdStep.h"
#include "engine/nav/NavMeshBuilder.h"

using namespace engine;

namespace {

// Both crowds must get the identical step, or their results would differ for that reason alone.
constexpr float kStep = 1.0f / 60.0f;
// Leaves room for the 310 agents the test adds, and is also the number of slots compared after
// each step.
constexpr int kCapacity = 512;

void AddBox(NavMeshBuilder& builder, const Vec3& center, const Vec3& size) {
  Vec3 corners[8];
  for (int k = 0; k < 8; ++k)
    corners[k] = center + 0.5f * Vec3((k & 1) ? size.x : -size.x, (k & 2) ? size.y : -size.y, (k & 4) ? size.z : -size.z);
  builder.AddBox(corners);
}

// Agents that only collide may keep no neighbour list; the others must match.
bool SteersByNeighbours(const dtCrowdAgent& a) {
  // Avoidance reads the neighbours in any case, separation only while the agent has a target. For
  // other agents a differing count is accepted, and their positions and velocities must still
  // match.
  return (a.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) ||
         (a.targetState != DT_CROWDAGENT_TARGET_NONE && (a.params.updateFlags & DT_CROWD_SEPARATION));
}

// Detour's objects come from its own allocator and must go back through its matching free
// function, not through delete.
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;

struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// A 40 x 40 floor with pillars to walk around.
struct TwinCrowds : ::testing::Test {
  // Declared before the query and the crowds, which keep pointers to it, so it is destroyed after
  // them.
  NavMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query{dtAllocNavMeshQuery()};
  CrowdPtr detour{dtAllocCrowd()};
  CrowdPtr engine{dtAllocCrowd()};
  NavCrowdStep step;

  void SetUp() override {
    NavMeshBuilder builder;
    // Centre at -0.5 and height 1 put the walking surface at y = 0.
    AddBox(builder, {0, -0.5f, 0}, {40, 1, 40});
    // Five pillars at x = -8, -4, 0, 4 and 8, each 1.5 wide, leaving gaps of 2.5 for the walkers.
    for (int i = -2; i <= 2; ++i) AddBox(builder, {4.0f * static_cast<float>(i), 1, 2}, {1.5f, 2, 1.5f});
    NavMeshSettings settings;
    mesh = builder.Build(settings);
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 2048)));
    for (dtCrowd* c : {detour.get(), engine.get()}) {
      ASSERT_TRUE(c->init(kCapacity, settings.agentRadius * 4.0f, mesh.get()));
      // The getter gives read-only access, so the set is copied, changed and stored back. Both
      // crowds need the same values.
      dtObstacleAvoidanceParams p = *c->getObstacleAvoidanceParams(1);
      p.adaptiveDivs = 5;
      p.adaptiveDepth = 2;
      c->setObstacleAvoidanceParams(1, &p);
    }
    // Comes after the crowd's own init, since the step is prepared from the crowd it will drive.
    ASSERT_TRUE(step.Init(*engine));
  }

  // Same call on both crowds; both must answer alike.
  template <typename F>
  void Both(F&& f) {
    // Runs on Detour's crowd first, then on the engine's. The callback must return something
    // comparable and must not carry state from the first call into the second.
    const auto a = f(*detour);
    const auto b = f(*engine);
    ASSERT_EQ(a, b);
  }

  void Add(const Vec3& at, unsigned char flags, unsigned char avoidance, float speed) {
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.8f;
    p.maxAcceleration = 20.0f;
    p.maxSpeed = speed;
    p.collisionQueryRange = p.radius * 6.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = avoidance;
    // Comparing the returned indices keeps the two crowds aligned slot by slot, which the later
    // calls and the comparison rely on.
    Both([&](dtCrowd& c) { return c.addAgent(&at.x, &p); });
  }

  void Target(int index, const Vec3& to) {
    const float extents[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    float nearest[3];
    // Looked up once, so both crowds receive the same polygon and the same point. The extents are
    // half sizes: the search reaches 2 sideways and 4 up and down.
    query->findNearestPoly(&to.x, extents, detour->getFilter(0), &ref, nearest);
    Both([&](dtCrowd& c) { return c.requestMoveTarget(index, ref, nearest); });
  }

  // Steps both and reports the first agent whose state differs.
  int StepAndCompare() {
    detour->update(kStep, nullptr);
    step.Update(*engine, kStep);
    // Goes through all slots and not just the used ones, so an agent present in one crowd alone is
    // found too.
    for (int i = 0; i < kCapacity; ++i) {
      const dtCrowdAgent* a = detour->getAgent(i);
      const dtCrowdAgent* b = engine->getAgent(i);
      if (a->active != b->active || a->state != b->state || a->targetState != b->targetState) return i;
      // An unused slot may hold leftovers from a removed agent, so nothing beyond the state above
      // is compared.
      if (!a->active) continue;
      // memcmp looks at bits, so it even separates 0.0 from -0.0, which an ordinary float
      // comparison would call equal.
      if (std::memcmp(a->npos, b->npos, sizeof a->npos) || std::memcmp(a->vel, b->vel, sizeof a->vel) ||
          std::memcmp(a->dvel, b->dvel, sizeof a->dvel) || std::memcmp(a->nvel, b->nvel, sizeof a->nvel) ||
          (SteersByNeighbours(*a) && a->nneis != b->nneis) || a->ncorners != b->ncorners ||
          a->corridor.getPathCount() != b->corridor.getPathCount() ||
          a->boundary.getSegmentCount() != b->boundary.getSegmentCount())
        return i;
      // The counts were found equal above, so one index serves both. A segment is six floats, its
      // two end points.
      for (int k = 0; k < a->boundary.getSegmentCount(); ++k)
        if (std::memcmp(a->boundary.getSegment(k), b->boundary.getSegment(k), 6 * sizeof(float))) return i;
    }
    return -1;
  }
};

// Leaves out obstacle avoidance, which is added per agent so that walkers with and without it are
// mixed.
constexpr unsigned char kWalkFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

// A packed block (more agents in a neighbour search than it keeps) stands in
// the way of two armies walking through it and the pillars, beside a few
// standing alone; some walkers stop, some lose their target, some come and go,
// and some standing ones look nearer, then set off.
TEST_F(TwinCrowds, EngineStepMatchesDetourToTheBit) {
  // Detour hands out the first free slot, so while nothing has been removed this count is also the
  // index of the next agent, and Target can use it.
  int count = 0;
  // 144 agents spaced 0.7 apart but 0.8 wide: they overlap from the start and push one another.
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j, ++count) Add({-4.0f + 0.7f * i, 0, -4.0f + 0.7f * j}, 0, 0, 3.5f);
  for (int i = 0; i < 6; ++i, ++count) Add({-15.0f + 6.0f * i, 0, 0.5f}, 0, 0, 3.5f);
  // 144 + 6 = 150, the first walker's slot. Slots below it belong to the standing agents, which
  // the later loops depend on.
  const int standing = count;
  for (int i = 0; i < 160; ++i, ++count) {
    const bool north = i % 2 == 0;
    // Even walkers start at negative z and head north, odd ones come the other way. Each pair
    // shares an x, and after 30 columns, at i = 60, a new row begins 0.9 further back.
    const Vec3 at(-14.0f + 0.9f * static_cast<float>(i / 2 % 30), 0, north ? -14.0f - 0.9f * (i / 60) : 14.0f + 0.9f * (i / 60));
    // Every fifth walker has no avoidance; the others spread over the parameter sets 1 to 3, of
    // which set 1 was changed in SetUp.
    const unsigned char avoidance = i % 5 == 0 ? 0 : static_cast<unsigned char>(1 + i % 3);
    Add(at, avoidance ? kWalkFlags | DT_CROWD_OBSTACLE_AVOIDANCE : kWalkFlags, avoidance, 3.0f + 0.01f * i);
    // Halving x draws each army together towards the middle, into the block and the pillars.
    Target(count, Vec3(at.x * 0.5f, 0, north ? 16.0f : -16.0f));
  }
  for (int frame = 0; frame < 480; ++frame) {
    if (frame == 120)
      for (int i = standing; i < count; i += 7) {
        const dtCrowdAgent* a = detour->getAgent(i);
        dtCrowdAgentParams p = a->params;
        p.maxSpeed = 0.0f;
        p.updateFlags = 0;
        // Both compares return values, and this Detour call has none, so a constant stands in.
        Both([&](dtCrowd& c) {
          c.updateAgentParameters(i, &p);
          return 0;
        });
      }
    if (frame == 200)
      for (int i = standing + 3; i < count; i += 11) Both([&](dtCrowd& c) { return c.resetMoveTarget(i); });
    if (frame == 260) {
      // Frees slots 5, 18, 31 and so on. The agent added next takes the lowest free one, which is
      // why the target goes to index 5.
      for (int i = 5; i < standing; i += 13) Both([&](dtCrowd& c) {
          c.removeAgent(i);
          return 0;
        });
      Add({0, 0, 0}, kWalkFlags | DT_CROWD_OBSTACLE_AVOIDANCE, 1, 4.0f);
      Target(5, {10, 0, 10});
    }
    if (frame == 300)
      for (int i = 1; i < standing; i += 9) {
        dtCrowdAgentParams p = detour->getAgent(i)->params;
        // Shrinks the search range from 2.4 to 0.6 while the agents stand, so their neighbourhood
        // changes without any of them setting off.
        p.collisionQueryRange *= 0.25f;
        Both([&](dtCrowd& c) {
          c.updateAgentParameters(i, &p);
          return 0;
        });
      }
    if (frame == 360)
      for (int i = 1; i < standing; i += 9) {
        dtCrowdAgentParams p = detour->getAgent(i)->params;
        // The same slots now get walking flags and a target, so agents that started out as mere
        // obstacles begin to steer.
        p.updateFlags = kWalkFlags | DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = 2;
        Both([&](dtCrowd& c) {
          c.updateAgentParameters(i, &p);
          return 0;
        });
        Target(i, {-12, 0, 12});
      }
    // Checked after each frame and fatal, so the report names the first frame and agent that
    // differ; later differences would only follow from that one.
    ASSERT_EQ(StepAndCompare(), -1) << "frame " << frame;
  }
}

}  // namespace

/*
 * Drives agents through a real scene, one fixed step per frame, and checks where they end up and
 * what they report about their path. The fixture lays a floor; tests add boxes and agents, set
 * destinations and run a number of seconds. A destination is accepted or refused at once, but its
 * path appears only with the next frame, so many tests run one frame before reading it. Distances
 * are compared with tolerances, as agents speed up, brake and push each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Since a frame is exactly one fixed step, a single Frame call advances the crowd once and frame
// counts turn directly into seconds.
constexpr float kStep = 0.02f;  // one frame = one fixed step

GameObject* AddBox(Scene& scene, const Vec3& center, const Vec3& size) {
  GameObject* o = scene.CreateObject("box");
  o->transform().SetPosition(center);
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

// A 30 x 30 floor whose top is at y = 0.
struct NavWorld : ::testing::Test {
  Scene scene;
  // Fetched from the scene, so it is declared after it and refers to a system the scene owns.
  NavMeshSystem& nav = scene.RequireSystem<NavMeshSystem>();
  // Centre at -0.5 and height 1 put the top at 0; the edges lie at 15 on either side.
  void SetUp() override { AddBox(scene, {0, -0.5f, 0}, {30, 1, 30}); }

  NavMeshAgent* Agent(const Vec3& at, float speed = 4.0f) {
    GameObject* o = scene.CreateObject("agent");
    o->transform().SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    a->speed = speed;
    return a;
  }
  void Run(float seconds) {
    // Rounds because a quotient such as 0.5 / 0.02 may fall just under 25 in floating point, and
    // cutting it off would lose a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) scene.Frame(kStep);
  }
};

// Distance on the ground; height is left out, as an agent's y may differ slightly from the
// target's.
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

TEST_F(NavWorld, PathIsPendingUntilTheNextCrowdStepThenWalksThere) {
  NavMeshAgent* a = Agent({-8, 0, 0});
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  // No one called Build: setting the destination built the mesh on demand.
  EXPECT_TRUE(nav.built());
  EXPECT_TRUE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  // Until the path exists the distance is a fixed marker, so callers do not mistake "not known
  // yet" for "arrived".
  EXPECT_EQ(a->remainingDistance(), NavMeshAgent::kUnknownDistance);

  scene.Frame(kStep);
  EXPECT_FALSE(a->pathPending());
  ASSERT_TRUE(a->hasPath());
  EXPECT_NEAR(a->remainingDistance(), 16.0f, 0.3f);

  // At speed 4, 6 seconds cover up to 24, enough for the 16 to walk and for speeding up and
  // braking.
  Run(6.0f);
  EXPECT_LT(Flat(a->transform().position(), {8, 0, 0}), 0.3f);
  EXPECT_LT(a->remainingDistance(), 0.3f);
}

TEST_F(NavWorld, NewDestinationKeepsTheOldPathReadableWhilePending) {
  NavMeshAgent* a = Agent({-8, 0, 0});
  a->SetDestination({8, 0, 0});
  Run(0.5f);
  const float before = a->remainingDistance();
  a->SetDestination({8, 0, 8});
  EXPECT_TRUE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  // Until the next step the distance still belongs to the old path. Afterwards it grows, because
  // the new goal lies 8 further to the side.
  EXPECT_FLOAT_EQ(a->remainingDistance(), before);
  scene.Frame(kStep);
  EXPECT_GT(a->remainingDistance(), before);
}

TEST_F(NavWorld, WallsOfStaticVolumesLengthenThePathButMovingBodiesDoNot) {
  AddBox(scene, {0, 1, -4}, {1, 2, 22});  // wall from z = -15 to z = 7
  // Reaches from z = -14 to 14, so a mesh that counted it would force a much longer way. The
  // Rigidbody marks it as movable and keeps it out.
  GameObject* crate = AddBox(scene, {4, 0.5f, 0}, {1, 1, 28});
  crate->AddComponent<Rigidbody>();
  nav.Build();
  const float length = nav.PathLength({-6, 0, 0}, {6, 0, 0});
  // Around the wall's end at z = 7 (plus the agent radius), not through the crate.
  const float around = 2.0f * std::sqrt(6.0f * 6.0f + 7.4f * 7.4f);
  EXPECT_NEAR(length, around, 1.0f);
}

TEST_F(NavWorld, DestinationOffTheMeshSnapsWithinTheSearchBoxElseIsRefused) {
  NavMeshAgent* a = Agent({0, 0, 0});
  ASSERT_TRUE(a->SetDestination({16, 0, 0}));  // 1 beyond the edge: snapped inside
  scene.Frame(kStep);
  ASSERT_TRUE(a->hasPath());
  // The mesh ends one agent radius short of the floor's edge, so the snapped goal lies there and
  // not at 15.
  const float toEdge = 15.0f - nav.settings().agentRadius;
  EXPECT_NEAR(a->remainingDistance(), toEdge, 0.3f);

  // 25 beyond the edge is outside the search box. The refusal also drops the path the agent had,
  // and it stays where it is.
  EXPECT_FALSE(a->SetDestination({40, 0, 0}));
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->remainingDistance(), NavMeshAgent::kUnknownDistance);
  const Vec3 here = a->transform().position();
  Run(0.5f);
  EXPECT_LT(Flat(a->transform().position(), here), 0.05f);
}

TEST_F(NavWorld, StopKeepsThePathAndHaltsResumeWalksOnResetDropsIt) {
  NavMeshAgent* a = Agent({-8, 0, 0});
  a->SetDestination({8, 0, 0});
  Run(1.0f);
  a->Stop();
  const Vec3 stoppedAt = a->transform().position();
  const float remaining = a->remainingDistance();
  Run(0.5f);
  EXPECT_LT(Flat(a->transform().position(), stoppedAt), 0.05f);
  EXPECT_TRUE(a->hasPath());
  // The path is kept along with its length, so Resume can carry on without a new destination.
  EXPECT_NEAR(a->remainingDistance(), remaining, 0.05f);

  a->Resume();
  Run(0.5f);
  EXPECT_GT(Flat(a->transform().position(), stoppedAt), 1.0f);

  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  const Vec3 resetAt = a->transform().position();
  Run(0.5f);
  // A wider limit than for Stop above: the agent is at walking speed here and may still drift a
  // little.
  EXPECT_LT(Flat(a->transform().position(), resetAt), 0.2f);
  EXPECT_FALSE(a->hasPath());
}

TEST_F(NavWorld, SpeedChangedAtRunTimeTakesEffect) {
  NavMeshAgent* a = Agent({-12, 0, 0}, 5.0f);
  a->SetDestination({12, 0, 0});
  Run(1.0f);
  a->speed = 3.0f;
  Run(0.2f);  // settle to the new speed
  const float x0 = a->transform().position().x;
  Run(1.0f);
  // One second at speed 3. The goal is 24 from the start and at most about 9 are walked by then,
  // so no braking near the end spoils the measure.
  EXPECT_NEAR(a->transform().position().x - x0, 3.0f, 0.15f);
  EXPECT_GT(a->transform().forward().x, 0.99f);  // faces the way it walks
}

TEST_F(NavWorld, AgentsWalkingHeadOnPassEachOther) {
  NavMeshAgent* left = Agent({-6, 0, 0});
  NavMeshAgent* right = Agent({6, 0, 0});
  left->SetDestination({6, 0, 0});
  right->SetDestination({-6, 0, 0});
  float closest = 100.0f;
  for (int i = 0; i < 300; ++i) {
    scene.Frame(kStep);
    // Keeps the smallest gap of the whole run, since the end positions alone would not show that
    // they walked through each other.
    closest = std::min(closest, Flat(left->transform().position(), right->transform().position()));
  }
  EXPECT_GT(closest, 0.6f);  // two radii of 0.4, with a little overlap allowed
  EXPECT_LT(Flat(left->transform().position(), {6, 0, 0}), 0.5f);
  EXPECT_LT(Flat(right->transform().position(), {-6, 0, 0}), 0.5f);
}

TEST_F(NavWorld, TheCrowdGrowsPastItsFirstSizeAndGameCodeMovesAreWarps) {
  std::vector<NavMeshAgent*> agents;
  // A 10 by 10 grid, 2 apart, from -10 to 8 on both axes.
  for (int i = 0; i < 100; ++i) agents.push_back(Agent({-10.0f + 2.0f * float(i % 10), 0, -10.0f + 2.0f * float(i / 10)}));
  for (NavMeshAgent* a : agents) a->SetDestination(a->transform().position() + Vec3(0, 0, 3));
  Run(2.0f);
  int arrived = 0;
  for (NavMeshAgent* a : agents) arrived += a->remainingDistance() < 0.6f ? 1 : 0;
  // Not all 100 are required, as agents in a crowd may hold each other up close to their goals.
  EXPECT_GE(arrived, 90);
  EXPECT_EQ(nav.agentCount(), 100);

  // A jump set straight on the transform must carry the agent along. If it still walked from its
  // old place near (-10, 0, -10), it could not get within 0.3 of the goal in 2 seconds.
  agents[0]->transform().SetPosition({12, 0, 12});
  agents[0]->SetDestination({12, 0, 8});
  Run(2.0f);
  EXPECT_LT(Flat(agents[0]->transform().position(), {12, 0, 8}), 0.3f);
}

TEST_F(NavWorld, DisabledAgentsLeaveTheCrowd) {
  NavMeshAgent* a = Agent({0, 0, 0});
  a->SetDestination({5, 0, 0});
  scene.Frame(kStep);
  // Takes effect at once; the count is read before another frame runs.
  a->gameObject().SetActive(false);
  EXPECT_EQ(nav.agentCount(), 0);
  EXPECT_FALSE(a->hasPath());
  // The agent has already left the crowd, so destroying it must not take it out a second time.
  scene.Destroy(&a->gameObject());
  Run(0.1f);
  EXPECT_EQ(nav.agentCount(), 0);
}

// Uses a bare scene because the fixture's floor would give the builder something to work with.
TEST(NavMeshBuild, NothingSolidGivesNoMeshAndAgentsStayPut) {
  Scene scene;
  GameObject* o = scene.CreateObject("agent");
  auto* a = o->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(a->SetDestination({3, 0, 0}));
  auto& nav = scene.RequireSystem<NavMeshSystem>();
  EXPECT_FALSE(nav.built());
  // A failed build leaves a reason that can be read, and the frame after it runs without a mesh.
  EXPECT_FALSE(nav.buildError().empty());
  scene.Frame(kStep);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(o->transform().position(), Vec3(0.0f));
}

TEST_F(NavWorld, AnAgentThatFollowsItsObjectStandsFirmAndIsWalkedAround) {
  NavMeshAgent* post = Agent({0, 0, 0});
  // The crowd no longer writes this object's position, so others have to go around it, and its
  // place can be compared exactly below.
  post->updatePosition = false;
  post->radius = 0.6f;
  // Slightly off the centre line, so the walker does not head exactly at the middle of the post.
  NavMeshAgent* walker = Agent({-6, 0, 0.1f});
  walker->SetDestination({6, 0, 0.1f});
  float closest = 100.0f;
  // 250 frames are 5 seconds. The straight way of 12 takes 3 at speed 4, which leaves time for the
  // detour.
  for (int i = 0; i < 250; ++i) {
    scene.Frame(kStep);
    closest = std::min(closest, Flat(walker->transform().position(), {0, 0, 0}));
  }
  EXPECT_EQ(post->transform().position(), Vec3(0.0f));
  EXPECT_GT(closest, 0.8f);  // radii 0.6 + 0.4, a little overlap allowed
  EXPECT_LT(Flat(walker->transform().position(), {6, 0, 0.1f}), 0.5f);
}

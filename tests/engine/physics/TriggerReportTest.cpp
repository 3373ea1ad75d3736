#include <gmock/gmock.h>

#include <functional>

#include "PhysicsFixture.h"
#include "engine/scene/GameObject.h"

using engine::Collider;
using engine::GameObject;
using engine::Vec3;
using test::TriggerLog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class TriggerReports : public test::PhysicsTest {};

// Walks a body at 5 m/s through a 1 m trigger box: the overlap lasts while the
// ball (radius 0.25) is within 0.75 m of the box centre.
TEST_F(TriggerReports, BodyWalkingThroughAVolumeEntersOnceStaysThenExitsOnce) {
  auto* zone = Box("zone", Vec3(0, 0, 0), Vec3(1.0f), true);
  auto* zoneLog = zone->gameObject().AddComponent<TriggerLog>();
  auto* ball = Ball("ball", Vec3(-2, 0, 0), 0.25f);
  auto* ballLog = ball->gameObject().AddComponent<TriggerLog>();
  ball->SetVelocity(Vec3(5, 0, 0));

  Simulate(1.0f);  // to x = 3

  EXPECT_EQ(zoneLog->Count("Enter"), 1);
  EXPECT_EQ(zoneLog->Count("Exit"), 1);
  // 1.5 m of overlap at 0.1 m per step.
  EXPECT_NEAR(zoneLog->Count("Stay"), 14, 1);
  EXPECT_EQ(zoneLog->events.front(), "Enter:ball");
  EXPECT_EQ(zoneLog->events.back(), "Exit:ball");
  EXPECT_EQ(ballLog->events.size(), zoneLog->events.size());
  EXPECT_EQ(ballLog->events.front(), "Enter:zone");
  EXPECT_NEAR(ball->transform().position().x, 3.0f, 1e-4f) << "a trigger does not slow the body";
}

// Enter and exit follow the shapes, not Bullet's padded bounding boxes.
TEST_F(TriggerReports, OverlapFollowsTheShapesExactly) {
  auto* zone = Box("zone", Vec3(0, 0, 0), Vec3(1.0f), true);
  auto* log = zone->gameObject().AddComponent<TriggerLog>();
  auto* ball = Ball("ball", Vec3(-0.76f, 0, 0), 0.25f);  // 1 cm off the face
  Steps(3);
  EXPECT_THAT(log->events, IsEmpty());
  ball->transform().SetPosition(Vec3(-0.74f, 0, 0));  // 1 cm into it
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Enter:ball"));
  ball->transform().SetPosition(Vec3(-0.76f, 0, 0));
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Enter:ball", "Exit:ball"));
}

struct PairCase {
  const char* name;
  std::function<void(test::PhysicsTest&, engine::PhysicsWorld&)> build;  // builds "other" overlapping "zone"
  bool zoneIsTrigger;
  bool reports;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairRules : public test::PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRules, ReportOnlyForATriggerPairWithABodyOnCollidingLayers) {
  const PairCase& c = GetParam();
  auto* zone = Box("zone", Vec3(0, 0, 0), Vec3(2.0f), c.zoneIsTrigger);
  auto* log = zone->gameObject().AddComponent<TriggerLog>();
  c.build(*this, world);
  Steps(2);
  EXPECT_EQ(log->Count("Enter"), c.reports ? 1 : 0) << c.name;
  EXPECT_EQ(log->Count("Stay"), c.reports ? 1 : 0) << c.name;
}

engine::Rigidbody* BallIn(test::PhysicsTest& fixture, bool trigger) {
  return fixture.Ball("other", Vec3(0.5f, 0, 0), 0.5f, false, trigger);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairRules,
    ::testing::Values(
        PairCase{"trigger and dynamic solid", [](auto& f, auto&) { BallIn(f, false); }, true, true},
        PairCase{"trigger and trigger on a body", [](auto& f, auto&) { BallIn(f, true); }, true, true},
        PairCase{"solid and trigger on a body", [](auto& f, auto&) { BallIn(f, true); }, false, true},
        PairCase{"trigger and kinematic solid",
                 [](auto& f, auto&) { BallIn(f, false)->isKinematic = true; }, true, true},
        PairCase{"two volumes without a body", [](auto& f, auto&) { f.Box("other", Vec3(0.5f, 0, 0), Vec3(1.0f), true); }, true, false},
        PairCase{"two solids", [](auto& f, auto&) { BallIn(f, false); }, false, false},
        PairCase{"layers that do not collide",
                 [](auto& f, engine::PhysicsWorld& w) {
                   int ghosts = w.AddLayer("Ghost");
                   w.SetLayersCollide(0, ghosts, false);
                   BallIn(f, false)->gameObject().SetLayer(ghosts);
                 },
                 true, false}),
    [](const auto& testInfo) {
      std::string n = testInfo.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(TriggerReports, VolumeOnAChildReportsToItsObjectAndToTheBodyObjectInSerialOrder) {
  auto* ball = Ball("player", Vec3(0, 0, 0), 0.25f);
  auto* bodyLog = ball->gameObject().AddComponent<TriggerLog>();
  GameObject* sensor = scene.CreateObject("sensor", &ball->transform());
  sensor->AddComponent<engine::SphereCollider>()->isTrigger = true;
  auto* sensorLog = sensor->AddComponent<TriggerLog>();
  // Made in this order, placed in another, so the order is not the layout's.
  Box("c", Vec3(0, 0, -0.6f), Vec3(0.5f), true);
  Box("a", Vec3(0, 0, 0.6f), Vec3(0.5f), true);
  Box("b", Vec3(0.6f, 0, 0), Vec3(0.5f), true);

  Steps(1);

  EXPECT_THAT(sensorLog->events, ElementsAre("Enter:c", "Enter:a", "Enter:b"));
  EXPECT_EQ(bodyLog->events, sensorLog->events);
}

enum class Leave { DisableVolume, DeactivateObject, DestroyObject };

class LeavingVolume : public test::PhysicsTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingVolume, StopsReportingWithoutExit) {
  auto* zone = Box("zone", Vec3(0, 0, 0), Vec3(2.0f), true);
  auto* zoneLog = zone->gameObject().AddComponent<TriggerLog>();
  auto* ball = Ball("ball", Vec3(0, 0, 0));
  Steps(2);
  ASSERT_THAT(zoneLog->events, ElementsAre("Enter:ball", "Stay:ball"));

  switch (GetParam()) {
    case Leave::DisableVolume: ball->gameObject().GetComponent<Collider>()->SetEnabled(false); break;
    case Leave::DeactivateObject: ball->gameObject().SetActive(false); break;
    case Leave::DestroyObject: scene.Destroy(&ball->gameObject()); break;
  }
  Steps(3);
  EXPECT_THAT(zoneLog->events, ElementsAre("Enter:ball", "Stay:ball"));
  EXPECT_EQ(world.lastStepReports(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingVolume,
                         ::testing::Values(Leave::DisableVolume, Leave::DeactivateObject, Leave::DestroyObject));

TEST_F(TriggerReports, VolumeSwitchedBackOnInsideEntersAgain) {
  auto* zone = Box("zone", Vec3(0, 0, 0), Vec3(2.0f), true);
  auto* log = zone->gameObject().AddComponent<TriggerLog>();
  auto* ball = Ball("ball", Vec3(0, 0, 0));
  Steps(1);
  ball->gameObject().SetActive(false);
  Steps(1);
  ball->gameObject().SetActive(true);
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Enter:ball", "Enter:ball"));
}

// A volume of its own (no body) keeps its Bullet object while it is off, as
// pooled objects switch theirs: back on, it reports as it stands then.
TEST_F(TriggerReports, StaticVolumeSwitchedBackOnReportsAsItStandsThen) {
  struct Case {
    const char* what;
    std::function<void(engine::BoxCollider&)> whileOff;
    int enters;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](engine::BoxCollider&) {}, 2},
      {"moved away", [](engine::BoxCollider& z) { z.transform().Translate(Vec3(0, 0, 10)); }, 1},
      {"shrunk", [](engine::BoxCollider& z) { z.size = Vec3(0.1f); z.center = Vec3(0, 3, 0); }, 1},
      {"no longer a trigger", [](engine::BoxCollider& z) { z.SetTrigger(false); }, 1},
  };
  std::vector<std::pair<const Case*, TriggerLog*>> logs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Vec3 at(20.0f * static_cast<float>(i), 0, 0);
    auto* zone = Box("zone", at, Vec3(2.0f), true);
    logs.push_back({&cases[i], zone->gameObject().AddComponent<TriggerLog>()});
    Ball("ball", at);
  }
  Steps(1);
  for (auto& [c, log] : logs) log->gameObject().SetActive(false);
  Steps(1);
  for (auto& [c, log] : logs) {
    c->whileOff(*log->gameObject().GetComponent<engine::BoxCollider>());
    log->gameObject().SetActive(true);
  }
  Steps(2);
  for (auto& [c, log] : logs) EXPECT_EQ(log->Count("Enter"), c->enters) << c->what;
  EXPECT_EQ(world.colliderCount(), 2 * cases.size());
}

// Picks a coin up the way the carried stack does: on Enter it switches the
// coin's volume off.
class Picker : public engine::Component {
 public:
  std::vector<std::string> picked;
  void OnTriggerEnter(Collider& other) override {
    picked.push_back(other.gameObject().name());
    other.SetEnabled(false);
  }
};

// A shot that removes itself at its first contact.
class OneShot : public engine::Component {
 public:
  explicit OneShot(int& hits) : hits_(hits) {}
  void OnTriggerEnter(Collider&) override {
    ++hits_;
    scene().Destroy(&gameObject());
  }

 private:
  int& hits_;  // outlives the shot
};

TEST_F(TriggerReports, VolumeSwitchedOffByAReportReportsNothingMoreInThatDispatch) {
  auto* player = Ball("player", Vec3(0, 0, 0), 0.5f, false, true);
  auto* picker = player->gameObject().AddComponent<Picker>();
  auto* coin = Box("coin", Vec3(0.3f, 0, 0), Vec3(0.5f), true);
  auto* coinLog = coin->gameObject().AddComponent<TriggerLog>();

  Steps(3);

  EXPECT_THAT(picker->picked, ElementsAre("coin"));
  EXPECT_THAT(coinLog->events, IsEmpty()) << "the player's side came first and switched the coin off";
}

TEST_F(TriggerReports, ObjectQueuedForDestructionGetsNoFurtherReports) {
  auto* shot = Ball("shot", Vec3(0, 0, 0), 0.25f, false, true);
  int hits = 0;
  shot->gameObject().AddComponent<OneShot>(hits);
  auto* first = Box("first", Vec3(0.2f, 0, 0), Vec3(0.5f), true);
  auto* second = Box("second", Vec3(-0.2f, 0, 0), Vec3(0.5f), true);
  auto* firstLog = first->gameObject().AddComponent<TriggerLog>();
  auto* secondLog = second->gameObject().AddComponent<TriggerLog>();
  scene.clock().SetFixedDeltaTime(0.01f);  // two steps in the one frame

  scene.Frame(0.02f);

  EXPECT_EQ(hits, 1);
  EXPECT_THAT(firstLog->events, IsEmpty()) << "the shot was told first and left";
  EXPECT_THAT(secondLog->events, IsEmpty());
}

// A component disabled by another's report is skipped for the rest of the dispatch.
class Switcher : public engine::Component {
 public:
  engine::Component* target = nullptr;
  void OnTriggerEnter(Collider&) override { target->SetEnabled(false); }
};

TEST_F(TriggerReports, ComponentDisabledByAnEarlierReportIsSkipped) {
  auto* ball = Ball("ball", Vec3(0, 0, 0));
  auto* switcher = ball->gameObject().AddComponent<Switcher>();
  auto* log = ball->gameObject().AddComponent<TriggerLog>();
  switcher->target = log;
  Box("zone", Vec3(0, 0, 0), Vec3(2.0f), true);
  Steps(2);
  EXPECT_THAT(log->events, IsEmpty());
}

TEST_F(TriggerReports, VolumesMovedByGameCodeAreSeenAtTheNextStep) {
  auto* zone = Box("zone", Vec3(10, 0, 0), Vec3(1.0f), true);
  auto* log = zone->gameObject().AddComponent<TriggerLog>();
  auto* ball = Ball("ball", Vec3(0, 0, 0), 0.25f);
  Steps(1);
  zone->transform().SetPosition(Vec3(0, 0, 0));  // a static volume teleported
  Steps(1);
  ball->transform().SetPosition(Vec3(0, 5, 0));  // a body teleported out
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Enter:ball", "Exit:ball"));
}

// A volume parented onto a body (the carried stack) moves with that body.
TEST_F(TriggerReports, VolumeParentedOntoABodyTravelsWithIt) {
  auto* carrier = Ball("carrier", Vec3(0, 0, 0), 0.25f);
  auto* crate = Box("crate", Vec3(0, 2, 0), Vec3(0.5f), true);
  auto* gate = Box("gate", Vec3(5, 2, 0), Vec3(1.0f), true);
  auto* gateLog = gate->gameObject().AddComponent<TriggerLog>();
  crate->transform().SetParent(&carrier->transform());
  EXPECT_EQ(crate->attachedRigidbody(), nullptr) << "picked up at the next step";
  carrier->SetVelocity(Vec3(5, 0, 0));

  Simulate(1.0f);

  EXPECT_EQ(crate->attachedRigidbody(), carrier);
  EXPECT_NEAR(crate->transform().position().x, 5.0f, 1e-3f);
  EXPECT_EQ(gateLog->Count("Enter"), 1) << "two volumes, one of them moving with a body";
}

// Objects whose components handle no reports are passed over; a handler
// added later still hears the next report.
TEST_F(TriggerReports, HandlerAddedToAQuietObjectHearsTheNextReport) {
  auto* zone = Box("zone", Vec3(0, 0, 0), Vec3(2.0f), true);
  Ball("ball", Vec3(0, 0, 0), 0.25f);
  Steps(3);
  auto* log = zone->gameObject().AddComponent<TriggerLog>();
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Stay:ball"));
}

// A sense volume on a child of a body that game code carries, as the nav
// agents carry units: it follows the body, and its own moves on the body
// count as well, alone or together with the body's.
TEST_F(TriggerReports, VolumeOnAChildFollowsItsBodyAndItsOwnMoves) {
  GameObject* unit = Object("unit", Vec3(0, 0, 0));
  auto* body = unit->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  GameObject* sense = scene.CreateObject("sense", &unit->transform());
  auto* sphere = sense->AddComponent<engine::SphereCollider>();
  sphere->radius = 0.25f;
  sphere->isTrigger = true;
  auto* log = sense->AddComponent<TriggerLog>();
  Box("a", Vec3(10, 0, 0), Vec3(1.0f));
  Box("b", Vec3(10, 0, 5), Vec3(1.0f));
  Steps(1);
  unit->transform().SetPosition(Vec3(10, 0, 0));  // the body alone
  Steps(1);
  sense->transform().SetLocalPosition(Vec3(0, 0, 5));  // the volume alone
  Steps(1);
  unit->transform().SetPosition(Vec3(10, 0, -10));  // both
  sense->transform().SetLocalPosition(Vec3(0, 0, 10));
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Enter:a", "Exit:a", "Enter:b", "Enter:a", "Exit:b"));
}

}  // namespace

namespace {

// Changing a volume rebuilds it in Bullet; the overlap itself carries on.
TEST_F(TriggerReports, ResizedVolumeKeepsItsOverlapUntilItNoLongerReaches) {
  auto* zone = Box("zone", Vec3(0, 0, 0), Vec3(4.0f), true);
  auto* log = zone->gameObject().AddComponent<TriggerLog>();
  Ball("ball", Vec3(1.5f, 0, 0), 0.25f);
  Steps(1);
  zone->SetSize(Vec3(3.5f));  // still reaches the ball
  Steps(1);
  zone->size = Vec3(2.0f);  // written directly, as a loader or inspector does
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Enter:ball", "Stay:ball", "Exit:ball"));
}

}  // namespace

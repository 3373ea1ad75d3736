#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/scene/GameObject.h"

using engine::Vec3;
using test::TriggerLog;
using ::testing::ElementsAre;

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
}

}  // namespace

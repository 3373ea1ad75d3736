// The touch path end to end in a scene: a scripted drag goes through the
// input system, the floating joystick, the driver and the movement
// controller to the physics world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerFixture.h"

using engine::Vec3;

namespace {

// Logs the trigger reports its object receives.
class TriggerCounter : public engine::Component {
 public:
  int enter = 0, stay = 0, exit = 0;
  std::vector<std::string> order;
  void OnTriggerEnter(engine::Collider&) override { ++enter, Note("enter"); }
  void OnTriggerStay(engine::Collider&) override { ++stay, Note("stay"); }
  void OnTriggerExit(engine::Collider&) override { ++exit, Note("exit"); }

 private:
  void Note(const char* kind) {
    if (order.empty() || order.back() != kind) order.push_back(kind);
  }
};

class WalkScene : public test::PlayerWorld {
 protected:
  engine::GameObject* player = nullptr;
  void SetUp() override {
    Ground();
    player = TouchCharacter({0, 0, 0});
  }
  // Finger down at the bottom of the screen, dragged right, held, lifted.
  void DragRight(double holdUntil) {
    script->TouchDown(0.1, 0, {300, 200}).TouchMove(0.1, 0, {400, 200}, 0.3).TouchUp(holdUntil, 0);
  }
};

TEST_F(WalkScene, DragWalksTheCharacterUntilASolidBoxStopsIt) {
  Box("wall", {6, 1, 0}, {1, 2, 6});  // near face at x = 5.5
  DragRight(4.0);
  Seconds(1.0f);
  const float early = player->transform().position().x;
  EXPECT_GT(early, 2.0f) << "walking right at 5 units per second";
  Seconds(3.5f);
  const Vec3 p = player->transform().position();
  EXPECT_NEAR(p.x, 5.0f, 0.05f) << "the capsule rests against the wall";
  EXPECT_NEAR(p.y, 0.0f, 0.05f);
  EXPECT_NEAR(p.z, 0.0f, 0.05f);
  EXPECT_NEAR(player->transform().forward().x, 1.0f, 1e-3f) << "facing the way it walked";
}

TEST_F(WalkScene, WalkingThroughAVolumeEntersStaysAndLeavesOnce) {
  auto* zone = Box("zone", {3, 1, 0}, {1, 2, 4}, true)->gameObject().AddComponent<TriggerCounter>();
  DragRight(2.5);  // about 10 units of walking: in at x 2, out past x 4
  Seconds(3.0f);
  EXPECT_GT(player->transform().position().x, 5.0f);
  EXPECT_EQ(zone->enter, 1);
  EXPECT_EQ(zone->exit, 1);
  // Inside for about 2 units (the zone plus the capsule's width) at 5 units a second.
  EXPECT_GE(zone->stay, 18);
  EXPECT_LE(zone->stay, 22);
  EXPECT_EQ(zone->order, (std::vector<std::string>{"enter", "stay", "exit"}));
}

TEST_F(WalkScene, SameScriptSameWalk) {
  DragRight(1.5);
  Seconds(2.0f);
  const Vec3 first = player->transform().position();

  test::PlayerWorld* again = nullptr;
  struct Again : test::PlayerWorld {
    void TestBody() override {}
  } world;
  again = &world;
  again->Ground();
  engine::GameObject* twin = again->TouchCharacter({0, 0, 0});
  again->script->TouchDown(0.1, 0, {300, 200}).TouchMove(0.1, 0, {400, 200}, 0.3).TouchUp(1.5, 0);
  again->Seconds(2.0f);
  EXPECT_EQ(twin->transform().position(), first) << "frame for frame the same";
}

}  // namespace

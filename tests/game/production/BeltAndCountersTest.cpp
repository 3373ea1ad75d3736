/*
 * Checks the display side of production: the belt texture that scrolls while a furnace is busy,
 * the count texts and markers at the areas, and a display that turns with the camera. The
 * components read their values from the furnace, area or camera assigned to them, so the tests
 * change that source, step the world and look at the material, text or transform. Trigger handlers
 * are called directly, without moving an object into the volume.
 */
#include <gtest/gtest.h>

#include "game/production/Belt.h"
#include "game/production/DropAreaOutCanvas.h"
#include "game/production/DropAreainCanvas.h"
#include "game/production/FurnaceWorld.h"
#include "game/production/IngotMachineCanvas.h"

namespace {

using test::FurnaceWorld;

TEST(Belt, ScrollsFiveHundredthsPerSecondPerLevelWhileBusy) {
  // Level and expected change of the y offset per second, -0.05 times the level. Level 0 stands
  // still even when busy.
  const std::pair<int, float> cases[] = {{0, 0.0f}, {1, -0.05f}, {2, -0.1f}};
  for (auto [level, perSecond] : cases) {
    FurnaceWorld world({1}, level);
    auto* belt = world.furnace->gameObject().AddComponent<Belt>();
    belt->_machineManager = world.furnace;
    belt->_beltMaterial = std::make_shared<engine::Material>("Belt");
    // The non-zero x shows that scrolling changes y and leaves x as it was set.
    belt->_beltMaterial->SetMainTextureOffset({0.25f, 0.0f});
    world.Run(1.0f);
    EXPECT_EQ(belt->_beltMaterial->mainTextureOffset(), engine::Vec2(0.25f, 0.0f));  // idle

    world.furnace->isFull = true;
    const float before = belt->_beltMaterial->mainTextureOffset().y;
    world.Run(2.0f);
    // Measured as a difference over two seconds, so level 2 gives -0.2. The tolerance equals one
    // 0.02 s step at that level.
    EXPECT_NEAR(belt->_beltMaterial->mainTextureOffset().y - before, 2.0f * perSecond, 2e-3f) << level;
    EXPECT_EQ(belt->_beltMaterial->mainTextureOffset().x, 0.25f);
  }
}

// A counter object with its text, marker image and trigger volume.
template <class Counter>
Counter* MakeCounter(FurnaceWorld& world) {
  engine::GameObject* object = world.scene.CreateObject("Counter");
  object->AddComponent<engine::BoxCollider>()->isTrigger = true;
  auto* counter = object->AddComponent<Counter>();
  counter->_countText = world.scene.CreateObject("Text", &object->transform())->AddComponent<engine::Text>();
  engine::GameObject* marker = world.scene.CreateObject("Marker", &object->transform());
  // Has to be set before the first step, because the counter takes its _startScale from the marker
  // by then.
  marker->transform().SetLocalScale({0.05f, 0.03f, 1.0f});
  counter->_image = marker->AddComponent<engine::Image>();
  return counter;
}

TEST(AreaCounter, ShowsCountAndLimit) {
  FurnaceWorld world({1});
  auto* in = MakeCounter<DropAreainCanvas>(world);
  in->_dropArea = world.bays[0];
  auto* out = MakeCounter<DropAreaOutCanvas>(world);
  out->_dropAreaOut = world.output;
  auto* plain = MakeCounter<DropAreaOutCanvas>(world);
  plain->_dropAreaOut = world.MakeStockpile(ObjectType::RawCopper, true, 12);
  world.Load(0, 3);
  world.Step();
  EXPECT_EQ(in->_countText->text, "3/20");
  EXPECT_EQ(plain->_countText->text, "0/12");
  EXPECT_EQ(out->_countText->text, "0/10");

  // The same output read 0/10 from its own limit a moment ago, so the change to 0/5 comes from
  // this assignment alone.
  out->_machineManager = world.furnace;  // a furnace's output shows the furnace's limit
  world.Step();
  EXPECT_EQ(out->_countText->text, "0/5");
}

TEST(AreaCounter, TheMarkerGrowsForThePlayerOnlyAndShrinksFromItsFullSize) {
  FurnaceWorld world({1});
  auto* counter = MakeCounter<DropAreainCanvas>(world);
  counter->_dropArea = world.bays[0];
  // This component is what makes the carrier count as the player; the stranger gets a collider but
  // no such component.
  world.carrier->AddComponent<PlayerController>();
  engine::GameObject* stranger = world.scene.CreateObject("Stranger");
  auto* strangerVolume = stranger->AddComponent<engine::BoxCollider>();
  world.Step();
  const engine::Vec3 start(0.05f, 0.03f, 1.0f);
  EXPECT_EQ(counter->_startScale, start);
  engine::Transform& marker = counter->_image->transform();

  counter->OnTriggerEnter(*strangerVolume);
  world.Run(0.4f);
  EXPECT_EQ(marker.localScale(), start);

  counter->OnTriggerEnter(*world.carrierVolume);
  world.Run(0.16f);
  // The x scale runs from 0.05 to about 0.0373 in 0.3 s, so after 0.16 s it should be near the
  // middle, 0.0437.
  EXPECT_NEAR(marker.localScale().x, (0.05f + 0.037326183f) / 2.0f, 2e-3f);  // linear, half-way
  counter->OnTriggerExit(*world.carrierVolume);
  world.Step();
  // The shrink starts from the full size at once, not from where it was.
  EXPECT_NEAR(marker.localScale().x, 0.037326183f + (0.05f - 0.037326183f) * 0.02f / 0.3f, 2e-3f);
  world.Run(0.4f);
  EXPECT_NEAR(marker.localScale().x, 0.05f, 1e-5f);
}

TEST(IngotMachineCanvas, TurnsItsBackToTheCamera) {
  // The offsets point from the display to the camera, and the angle is that direction turned by
  // 180 degrees. A camera towards +x lies at 90, which gives 270.
  const struct {
    float dx, dz, degrees;
  } cases[] = {{0.0f, -1.0f, 360.0f}, {1.0f, 0.0f, 270.0f}, {0.0f, 1.0f, 180.0f}, {-1.0f, 0.0f, 90.0f}};
  for (auto c : cases) EXPECT_NEAR(IngotMachineCanvas::FacingAngle(c.dx, c.dz), c.degrees, 1e-3f);

  FurnaceWorld world({1});
  engine::GameObject* display = world.scene.CreateObject("Display");
  display->transform().SetPosition({2.0f, 1.0f, 2.0f});
  engine::GameObject* camera = world.scene.CreateObject("Camera");
  // Far above the display, so a display that tilted towards the camera would fail the checks for
  // an upright axis.
  camera->transform().SetPosition({5.0f, 9.0f, 2.0f});
  display->AddComponent<IngotMachineCanvas>()->_camera = camera;
  world.Step();
  world.Step();
  // Upright, its forward axis pointing away from the camera.
  const engine::Vec3 forward = display->transform().forward();
  EXPECT_NEAR(forward.x, -1.0f, 1e-4f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
  EXPECT_NEAR(display->transform().up().y, 1.0f, 1e-4f);
}

}  // namespace

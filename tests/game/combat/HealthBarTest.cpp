// The bar over a unit: hidden while unhurt, shown by a hit with the share of
// health left, faded and hidden after a while unhit, shown again by the next.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/combat/EnemyAIManager.h"
#include "game/combat/HealthBar.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(HealthBar, ShowsWhenHitAndFadesAfterAWhile) {
  engine::Scene scene;
  engine::GameObject* unit = scene.CreateObject("Defender");
  auto* enemy = unit->AddComponent<EnemyAIManager>();
  enemy->SetEnabled(false);  // only its health matters here
  engine::GameObject* panel = scene.CreateObject("HealthBar", &unit->transform());
  auto* back = panel->AddComponent<engine::Image>();
  auto* fill = scene.CreateObject("Fill", &panel->transform())->AddComponent<engine::Image>();
  auto* health = unit->AddComponent<HealthBar>();
  health->bar = fill;
  health->back = back;
  health->panel = panel;
  scene.Frame(kFrame);
  EXPECT_FALSE(panel->activeSelf()) << "an unhurt unit shows no bar";

  enemy->health = 75.0f;
  scene.Frame(kFrame);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_NEAR(fill->fillAmount(), 0.75f, 1e-4f);
  EXPECT_NEAR(fill->color.w, 1.0f, 1e-4f);

  for (int i = 0; i < 60 * 2 + 20; ++i) scene.Frame(kFrame);  // past the hold, into the fade
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_LT(fill->color.w, 0.9f);
  for (int i = 0; i < 60; ++i) scene.Frame(kFrame);
  EXPECT_FALSE(panel->activeSelf()) << "faded out";

  enemy->health = 25.0f;
  scene.Frame(kFrame);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_NEAR(fill->fillAmount(), 0.25f, 1e-4f);
  EXPECT_NEAR(fill->color.w, 1.0f, 1e-4f);
}

}  // namespace

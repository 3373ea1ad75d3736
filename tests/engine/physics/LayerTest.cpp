/*
 * Exercises the collision layer table on its own, then as a scene's physics world takes it from
 * the level settings, and last against moving bodies. The final test keeps the ball on one layer
 * and flips only the matrix entry, so the same wall is first passed and then hit.
 */
#include "engine/scene/LevelSettings.h"

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/GameObject.h"

using engine::PhysicsLayers;
using engine::Vec3;

namespace {

TEST(PhysicsLayers, NamesUpToThirtyTwoLayersAndKeepsTheMatrixSymmetric) {
  PhysicsLayers layers;
  EXPECT_EQ(layers.LayerIndex("Default"), 0);
  EXPECT_EQ(layers.AddLayer("Player"), 1);
  EXPECT_EQ(layers.AddLayer("Player"), 1) << "an existing name keeps its index";
  EXPECT_EQ(layers.AddLayer(""), -1);
  EXPECT_EQ(layers.LayerIndex("Nothing"), -1);
  // Indices 0 and 1 are taken, so this fills 2 to 31 and the next new name must fail.
  for (int i = 2; i < PhysicsLayers::kMaxLayers; ++i) layers.AddLayer("L" + std::to_string(i));
  EXPECT_EQ(layers.AddLayer("one too many"), -1);
  EXPECT_EQ(layers.LayerName(40), "");

  EXPECT_TRUE(layers.LayersCollide(1, 31));
  layers.SetLayersCollide(31, 1, false);
  EXPECT_FALSE(layers.LayersCollide(1, 31));
  EXPECT_FALSE(layers.LayersCollide(31, 1));
  EXPECT_TRUE(layers.LayersCollide(1, 1));
  EXPECT_FALSE(layers.LayersCollide(-1, 0)) << "an object on no valid layer touches nothing";
}

TEST(PhysicsLayers, WorldTakesTheLevelsLayersMatrixAndGravity) {
  engine::Scene scene;
  auto* level = scene.AddSystem<engine::LevelSettings>();
  level->layers = {"Default", "Player", "Enemy"};
  level->ignoredCollisions = {{1, 2}};
  level->gravity = Vec3(0, -20, 0);
  auto& world = scene.RequireSystem<engine::PhysicsWorld>();
  EXPECT_EQ(world.LayerIndex("Enemy"), 2);
  EXPECT_FALSE(world.LayersCollide(2, 1));
  EXPECT_TRUE(world.LayersCollide(0, 2));
  EXPECT_EQ(world.gravity(), Vec3(0, -20, 0));
  // Player is layer 1 and Enemy layer 2, giving bits 1 and 2; the unknown name adds no bit.
  EXPECT_EQ(world.LayerMask({"Player", "Enemy", "nope"}), 0b110u);
}

class LayerChanges : public test::PhysicsTest {};

TEST_F(LayerChanges, ObjectMovedToANonCollidingLayerStopsTouching) {
  const int ghosts = world.AddLayer("Ghost");
  Box("wall", Vec3(3, 0, 0), Vec3(1, 4, 4));
  auto* ball = Ball("ball", Vec3(0, 0, 0), 0.5f);
  world.SetLayersCollide(0, ghosts, false);
  ball->gameObject().SetLayer(ghosts);
  ball->SetVelocity(Vec3(5, 0, 0));
  // Fifty steps of 0.1 m carry the ball to x = 5, past the wall's span of 2.5 to 3.5.
  Simulate(1.0f);
  EXPECT_NEAR(ball->transform().position().x, 5.0f, 1e-3f) << "passed through the wall";

  world.SetLayersCollide(0, ghosts, true);
  ball->SetVelocity(Vec3(-5, 0, 0));
  Simulate(1.0f);
  // Contact is at the far face plus the radius, 3.5 + 0.5 = 4; the margin allows slight
  // penetration.
  EXPECT_GT(ball->transform().position().x, 3.9f) << "stopped by the wall on the way back";
}

}  // namespace

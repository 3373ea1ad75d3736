// A scene with one pool manager built in code: pools are described before
// the manager wakes, as a level would author them, and their template makes
// plain named objects.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Euler.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/scene/CodeTemplate.h"
#include "engine/scene/Scene.h"
#include "game/pool/GyroPoolManager.h"

namespace pool_test {

using engine::GameObject;
using engine::Vec3;

struct PoolWorld : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;

  engine::Scene scene;
  int made = 0;
  TemplateAsset rock = std::make_shared<engine::CodeTemplate>("Rock", [this](engine::Scene& s, engine::Transform* parent) {
    return s.CreateObject("Rock" + std::to_string(made++), parent);
  });
  GyroPoolManager* manager = nullptr;

  void SetUp() override { engine::Random::InitState(11); }

  ObjectPools Pool(const std::string& name, int size, PoolSizeOptions sizing = PoolSizeOptions::FixedSize,
                   DeSpawnOptions despawn = DeSpawnOptions::none) {
    ObjectPools pool(name, size, rock);
    pool.poolSizeOptions = sizing;
    pool.deSpawnOptions = despawn;
    return pool;
  }

  // Makes the manager with these pools; it fills them as it wakes.
  GyroPoolManager& Manager(std::vector<ObjectPools> pools) {
    scene.BeginBatch();
    GameObject* holder = scene.CreateObject("Pools");
    holder->transform().SetPosition({0, 0, 50});
    manager = holder->AddComponent<GyroPoolManager>();
    manager->objectPools = std::move(pools);
    scene.EndBatch();
    return *manager;
  }

  ObjectPools& PoolOf(int id) { return manager->objectPools[static_cast<size_t>(id)]; }

  // Spawn points along x, 10 apart, each with its own turn and scale.
  std::vector<engine::Ref<GameObject>> Points(int count) {
    std::vector<engine::Ref<GameObject>> points;
    for (int i = 0; i < count; ++i) {
      GameObject* p = scene.CreateObject("Point" + std::to_string(i));
      p->transform().SetPosition({10.0f * float(i), 1.0f, -4.0f});
      p->transform().SetEulerAngles({0.0f, 30.0f * float(i + 1), 0.0f});
      p->transform().SetLocalScale(Vec3(1.0f + 0.5f * float(i)));
      points.push_back(p);
    }
    return points;
  }

  void Frame() { scene.Frame(kFrame); }
  void Run(float seconds) {
    const double end = scene.clock().time() + seconds - 1e-6;
    while (scene.clock().time() < end) Frame();
  }
};

}  // namespace pool_test

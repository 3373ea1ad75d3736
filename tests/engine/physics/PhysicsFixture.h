// A small physics test world: a scene stepped in whole physics steps, and
// builders for volumes and bodies.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace test {

// Logs every trigger report its object receives: "Enter:other", ...
class TriggerLog : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override { Log("Enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Log("Stay", other); }
  void OnTriggerExit(engine::Collider& other) override { Log("Exit", other); }
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : events)
      if (e.rfind(kind + ":", 0) == 0) ++n;
    return n;
  }
  std::vector<std::string> events;

 private:
  void Log(const char* kind, engine::Collider& other) {
    events.push_back(std::string(kind) + ":" + other.gameObject().name());
  }
};

class PhysicsTest : public ::testing::Test {
 public:  // table-driven cases build through the fixture
  static constexpr float kStep = 0.02f;

  engine::Scene scene;
  engine::PhysicsWorld& world = scene.RequireSystem<engine::PhysicsWorld>();

  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  void Simulate(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

  engine::GameObject* Object(const std::string& name, const engine::Vec3& position) {
    engine::GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(position);
    return o;
  }
  engine::BoxCollider* Box(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                           bool trigger = false) {
    auto* box = Object(name, position)->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->SetTrigger(trigger);
    return box;
  }
  // A dynamic body with a sphere volume, no gravity unless asked.
  engine::Rigidbody* Ball(const std::string& name, const engine::Vec3& position, float radius = 0.5f,
                          bool gravity = false, bool trigger = false) {
    engine::GameObject* o = Object(name, position);
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = trigger;
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->useGravity = gravity;
    return body;
  }
};

}  // namespace test

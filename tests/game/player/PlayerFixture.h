// A small world for the player's components: a scene with scripted input,
// physics and a ground plane, stepped in whole frames, and a builder for the
// character of either steering path.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/player/ArcadeIdlePlayer.h"
#include "game/player/CharacterMovementController.h"
#include "game/player/JoystickInput.h"
#include "game/player/JoystickPlayerExample.h"

namespace test {

class PlayerWorld : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  engine::Scene scene;
  engine::ScriptedInputSource* script = nullptr;
  engine::InputSystem* input = nullptr;

  PlayerWorld() {
    auto source = std::make_unique<engine::ScriptedInputSource>();
    script = source.get();
    input = scene.AddSystem<engine::InputSystem>(std::move(source));
    input->SetScreenSize({720, 1280});
    scene.RequireSystem<engine::PhysicsWorld>();
  }

  // The time of a frame: frame n's input is what the script holds up to n/60 s.
  static double At(int frame) { return frame / 60.0; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  engine::BoxCollider* Box(const char* name, const engine::Vec3& position, const engine::Vec3& size,
                           bool trigger = false) {
    engine::GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }
  void Ground() { Box("ground", {0, -0.5f, 0}, {60, 1, 60}); }

  // A capsule character with its feet at `feet`.
  engine::GameObject* Body(const engine::Vec3& feet, bool withBody = true) {
    engine::GameObject* o = scene.CreateObject("character");
    o->transform().SetPosition(feet);
    auto* capsule = o->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    capsule->center = {0, 1, 0};
    if (withBody) o->AddComponent<engine::Rigidbody>();
    return o;
  }

  // The touch path: JoystickInput, CharacterMovementController, ArcadeIdlePlayer.
  engine::GameObject* TouchCharacter(const engine::Vec3& feet, bool withBody = true) {
    scene.BeginBatch();
    engine::GameObject* o = Body(feet, withBody);
    o->AddComponent<JoystickInput>();
    o->AddComponent<CharacterMovementController>();
    o->AddComponent<ArcadeIdlePlayer>();
    scene.EndBatch();
    return o;
  }

  // The joystick path: a VirtualJoystick over the whole screen and JoystickPlayerExample.
  engine::GameObject* StickCharacter(const engine::Vec3& feet, float speed) {
    auto* stick = scene.CreateObject("joystick")->AddComponent<engine::VirtualJoystick>();
    engine::GameObject* o = Body(feet);
    auto* mover = o->AddComponent<JoystickPlayerExample>();
    mover->speed = speed;
    mover->joystick = stick;
    mover->rb = o->GetComponent<engine::Rigidbody>();
    return o;
  }
};

}  // namespace test

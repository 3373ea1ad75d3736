#include "game/resources/Mine.h"

#include "engine/device/Vibration.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "game/resources/CollectManager.h"
#include "game/resources/Colleactable.h"
#include "game/resources/PlayerController.h"
#include "game/shell/SettingsUI.h"

BOTFORGE_REGISTER_COMPONENT(Mine, engine::Field("resourcesPrefav", &Mine::resourcesPrefav),
                            engine::Field("SpawnPoints", &Mine::SpawnPoints),
                            engine::Field("playerController", &Mine::playerController),
                            engine::Field("ParticleOne", &Mine::ParticleOne),
                            engine::Field("ParticleTwo", &Mine::ParticleTwo),
                            engine::Field("MineSource", &Mine::MineSource), engine::Field("health", &Mine::health),
                            engine::Field("meshObject", &Mine::meshObject));

namespace {
constexpr float kShakeSeconds = 0.15f;
constexpr float kShakeStrength = 1.0f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.0f;
constexpr float kShrinkSeconds = 0.1f;
constexpr float kLowestPitch = 0.6f;
constexpr float kHighestPitch = 1.1f;
constexpr float kVibrationGuardSeconds = 1.8f;
}  // namespace

void Mine::Dig() {
  const int point = engine::Random::Range(0, static_cast<int>(SpawnPoints.size()));
  // A rock authored without spawn points or ore still digs (and shrinks), it
  // just yields nothing, rather than bringing the game down.
  engine::GameObject* spawn = SpawnPoints.empty() ? nullptr : SpawnPoints[static_cast<size_t>(point)].Get();
  if (spawn && resourcesPrefav) {
    engine::GameObject* ore =
        scene().Instantiate(*resourcesPrefav, spawn->transform().position(), engine::kIdentityRotation);
    auto* collectable = ore ? ore->GetComponentInChildren<Colleactable>() : nullptr;
    PlayerController* player = playerController.Get();  // the digger may be gone by the time ore comes
    auto* collector = player ? player->gameObject().GetComponent<CollectManager>() : nullptr;
    // With a full stack the ore stays lying at the spawn point.
    if (collectable && collector) collectable->Collect(*collector);
  }

  ShakeAndShrink();
  --health;
  if (engine::ParticleSystem* one = ParticleOne.Get()) one->Play();
  if (engine::ParticleSystem* two = ParticleTwo.Get()) two->Play();
  if (SettingsUI::SoundIsOn()) {
    if (engine::AudioSource* sound = MineSource.Get()) {
      sound->pitch = engine::Random::Range(kLowestPitch, kHighestPitch);
      sound->Play();
    }
  }
  if (SettingsUI::VibrationIsOn()) engine::StartRoutine(*this, Vibrate());
  if (health <= 0) {
    if (PlayerController* player = playerController.Get()) player->ExitMine();
    scene().Destroy(&gameObject());
  }
}

void Mine::Awake() {
  authoredHealth = health;
  if (engine::GameObject* mesh = meshObject.Get()) authoredMeshScale = mesh->transform().localScale();
}

// A rock given back to its pool half dug comes out again whole.
void Mine::OnEnable() {
  health = authoredHealth;
  if (engine::GameObject* mesh = meshObject.Get()) mesh->transform().SetLocalScale(authoredMeshScale);
}

// A rock switched off while dug (a pooled rock given back) reports no trigger
// exit, so it releases the player digging it itself.
void Mine::OnDisable() {
  PlayerController* player = playerController.Get();
  if (player && player->_mine == this) player->ExitMine();
}

void Mine::ShakeAndShrink() {
  engine::GameObject* mesh = meshObject.Get();
  if (!mesh) return;
  engine::Ref<engine::GameObject> body(mesh);
  engine::Tweens::ShakeScale(mesh->transform(), kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, true)
      .OnComplete([body] {
        if (engine::GameObject* rock = body.Get()) {
          const engine::Vec3 scale = rock->transform().localScale();
          engine::Tweens::ScaleTo(rock->transform(), scale - kShrinkFraction * scale, kShrinkSeconds);
        }
      });
}

engine::Routine Mine::Vibrate() {
  if (!_isVibrating) {
    _isVibrating = true;
    engine::Vibration::Vibrate();
  }
  co_await engine::Wait(kVibrationGuardSeconds);
  _isVibrating = false;
}

// The player's side of mining, and the single entry point of the hold-to-fill
// stations: entering a station's volume starts its bar, leaving stops it.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class Mine;

class PlayerController : public engine::Component {
 public:
  static inline engine::Ref<PlayerController> playerController;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> pikAxe;  // shown only while mining
  engine::Ref<Mine> _mine;                 // cleared only by ExitMine

  // The mining animation calls this at each strike of the pickaxe.
  void Mining();
  // A used-up mine releases the player.
  void ExitMine();

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void ShowMining(bool mining);
};

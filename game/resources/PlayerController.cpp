/*
 * Ties the player's trigger contacts to mines and stations. Entering a mine links the two both
 * ways, so Mining can reach Mine::Dig and the mine can call ExitMine when it is used up or
 * switched off. Stations are only told to start or stop filling and are not remembered.
 */
#include "game/resources/PlayerController.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "game/core/ISellectable.h"
#include "game/resources/Mine.h"

BOTFORGE_REGISTER_COMPONENT(PlayerController, engine::Field("pikAxe", &PlayerController::pikAxe),
                            engine::Field("_mine", &PlayerController::_mine),
                            engine::Operation("Mining", &PlayerController::Mining),
                            engine::Operation("ExitMine", &PlayerController::ExitMine));

void PlayerController::Start() {
  animator = gameObject().GetComponent<engine::Animator>();
  playerController = this;
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (Mine* mine = object.GetComponent<Mine>()) {
    ShowMining(true);
    _mine = mine;
    mine->playerController = this;
  }
  if (auto* station = object.GetComponent<ISellectable>()) station->FillTheBar(*this, true);
}

void PlayerController::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  // Leaving stops the animation and hides the axe but keeps _mine, so a strike that still arrives
  // digs that mine.
  if (object.GetComponent<Mine>()) ShowMining(false);
  if (auto* station = object.GetComponent<ISellectable>()) station->FillTheBar(*this, false);
}

void PlayerController::Mining() {
  // A strike that still arrives after the mine was used up has nothing to dig.
  if (Mine* mine = _mine.Get()) mine->Dig();
}

void PlayerController::ExitMine() {
  ShowMining(false);
  // Mine::OnDisable compares _mine with itself, so clearing it here keeps a mine that has already
  // released the player from doing so again.
  _mine = nullptr;
}

void PlayerController::ShowMining(bool mining) {
  if (engine::Animator* a = animator.Get()) a->SetBool("isMining", mining);
  if (engine::GameObject* axe = pikAxe.Get()) axe->SetActive(mining);
}

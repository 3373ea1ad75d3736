/*
 * Carries touch events from the object's input source to its mover. Awake finds both and
 * subscribes, each hold event passes the current direction on, release stops the mover, and
 * OnDestroy unsubscribes. Outside Awake, reach both through Input() and Controller().
 */
#include "game/player/ArcadeIdlePlayer.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

BOTFORGE_REGISTER_COMPONENT(ArcadeIdlePlayer);

// The typed pointers are the ones found in Awake; the handles say whether
// those components are still alive.
IInput* ArcadeIdlePlayer::Input() const { return input_.Get() ? inputTyped_ : nullptr; }

IMove* ArcadeIdlePlayer::Controller() const { return controller_.Get() ? controllerTyped_ : nullptr; }

void ArcadeIdlePlayer::Awake() {
  controllerTyped_ = gameObject().GetComponent<IMove>();
  inputTyped_ = gameObject().GetComponent<IInput>();
  // The interfaces are not components themselves, so a cross-cast finds the component for the
  // handle to track; a null pointer stays null.
  controller_ = dynamic_cast<engine::Component*>(controllerTyped_);
  input_ = dynamic_cast<engine::Component*>(inputTyped_);
  // A character without an input source stands still rather than crash.
  if (IInput* input = Input()) {
    input->OnDown().Subscribe(this, &ArcadeIdlePlayer::OnDown);
    input->OnHold().Subscribe(this, &ArcadeIdlePlayer::OnHold);
    input->OnRelease().Subscribe(this, &ArcadeIdlePlayer::OnRelease);
  }
}

void ArcadeIdlePlayer::OnDestroy() {
  // If the input is already gone there is nothing left to unsubscribe from.
  if (IInput* input = Input()) {
    input->OnDown().Unsubscribe(this, &ArcadeIdlePlayer::OnDown);
    input->OnHold().Unsubscribe(this, &ArcadeIdlePlayer::OnHold);
    input->OnRelease().Unsubscribe(this, &ArcadeIdlePlayer::OnRelease);
  }
}

void ArcadeIdlePlayer::OnDown() {}

void ArcadeIdlePlayer::OnHold() {
  IInput* input = Input();
  IMove* controller = Controller();
  if (!input || !controller) return;
  const engine::Vec2 d = input->Direction();
  // The screen's y becomes the ground's z: (3, 4) moves along (3, 0, 4).
  controller->Move({d.x, 0.0f, d.y});
}

void ArcadeIdlePlayer::OnRelease() {
  if (IMove* controller = Controller()) controller->Stop();
}

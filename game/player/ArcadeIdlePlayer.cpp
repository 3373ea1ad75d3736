#include "game/player/ArcadeIdlePlayer.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

BOTFORGE_REGISTER_COMPONENT(ArcadeIdlePlayer);

// The cast is remade only when the handle resolves to another component: a
// live component's type never changes.
IInput* ArcadeIdlePlayer::Input() const {
  engine::Component* c = input_.Get();
  if (c != inputCastFrom_) {
    inputCastFrom_ = c;
    inputCast_ = dynamic_cast<IInput*>(c);
  }
  return inputCast_;
}

IMove* ArcadeIdlePlayer::Controller() const {
  engine::Component* c = controller_.Get();
  if (c != controllerCastFrom_) {
    controllerCastFrom_ = c;
    controllerCast_ = dynamic_cast<IMove*>(c);
  }
  return controllerCast_;
}

void ArcadeIdlePlayer::Awake() {
  controller_ = dynamic_cast<engine::Component*>(gameObject().GetComponent<IMove>());
  input_ = dynamic_cast<engine::Component*>(gameObject().GetComponent<IInput>());
  // A character without an input source stands still rather than crash.
  if (IInput* input = Input()) {
    input->OnDown().Subscribe(this, &ArcadeIdlePlayer::OnDown);
    input->OnHold().Subscribe(this, &ArcadeIdlePlayer::OnHold);
    input->OnRelease().Subscribe(this, &ArcadeIdlePlayer::OnRelease);
  }
}

void ArcadeIdlePlayer::OnDestroy() {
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
  controller->Move({d.x, 0.0f, d.y});
}

void ArcadeIdlePlayer::OnRelease() {
  if (IMove* controller = Controller()) controller->Stop();
}

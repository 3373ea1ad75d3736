/*
 * Follows the hold state through the input's events and draws from a hook the camera runs after
 * rendering. Awake subscribes and adds the hook, and OnDestroy undoes both. Camera and input are
 * held by handle, so either may be destroyed first.
 */
#include "game/player/InputVisualizer.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/LineDrawing.h"
#include "engine/scene/GameObject.h"

BOTFORGE_REGISTER_COMPONENT(InputVisualizer, engine::Field("isHold", &InputVisualizer::isHold),
                            engine::Field("lineMat", &InputVisualizer::lineMat));

void InputVisualizer::Awake() {
  input_ = dynamic_cast<engine::Component*>(gameObject().GetComponent<IInput>());
  if (IInput* in = input()) {
    in->OnDown().Subscribe(this, &InputVisualizer::HandleOnDown);
    in->OnHold().Subscribe(this, &InputVisualizer::HandleOnHold);
    in->OnRelease().Subscribe(this, &InputVisualizer::HandleOnRelease);
  }
  // A diagnostic aid: without its material it draws nothing.
  std::string error;
  lineMat = engine::Material::Load("LineMat", error);
  camera_ = gameObject().GetComponent<engine::Camera>();
  // The hook captures this, so it must not outlive the component; passing *this lets OnDestroy
  // remove it.
  if (engine::Camera* camera = camera_.Get()) camera->AddPostRenderHook(*this, [this](engine::Camera&) { OnPostRender(); });
}

void InputVisualizer::OnDestroy() {
  if (IInput* in = input()) {
    in->OnDown().Unsubscribe(this, &InputVisualizer::HandleOnDown);
    in->OnHold().Unsubscribe(this, &InputVisualizer::HandleOnHold);
    in->OnRelease().Unsubscribe(this, &InputVisualizer::HandleOnRelease);
  }
  if (engine::Camera* camera = camera_.Get()) camera->RemovePostRenderHooks(*this);
}

void InputVisualizer::OnPostRender() {
  IInput* in = input();
  if (!isHold || !in || !lineMat) return;
  using engine::LineDrawing;
  const engine::Vec2 screen = engine::Camera::screenSize();
  const engine::Vec2 from = in->Position();
  // On a 400 by 200 screen, a finger at (100, 100) with direction (40, 0) ends the line at (120,
  // 100), drawn from (0.25, 0.5) to (0.3, 0.5).
  const engine::Vec2 to = from + 0.5f * in->Direction();
  // LoadOrtho replaces the matrix, so the push and the closing pop keep later drawing unaffected.
  LineDrawing::PushMatrix();
  LineDrawing::LoadOrtho();
  LineDrawing::SetPass(*lineMat, 0);
  LineDrawing::Begin(LineDrawing::kLines);
  LineDrawing::Color({1.0f, 0.0f, 0.0f, 1.0f});
  LineDrawing::Vertex({from.x / screen.x, from.y / screen.y, 0.0f});
  LineDrawing::Vertex({to.x / screen.x, to.y / screen.y, 0.0f});
  LineDrawing::End();
  LineDrawing::PopMatrix();
}

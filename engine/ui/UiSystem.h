// UiSystem: lays out every canvas and routes pointer presses to buttons.
// Layout runs before drawing and before each pointer event, so it works
// headless too (tests give it a screen size). In frame phase 1 it reads the
// first touch (or the left mouse button) from the scene's input system: a
// press and release over the same interactable button clicks it.
// Screen points are pixels with the origin at the bottom-left, y up, as
// everywhere in the engine.
#pragma once
#include <map>

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Scene;
class RectTransform;
class Transform;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}

  Vec2 screenSize() const { return screen_; }
  void SetScreenSize(const Vec2& pixels) { screen_ = pixels; }

  void PollInput(Scene& scene) override;

  // Computes the rectangle of every element of every active canvas.
  void Layout();
  // Return true when the point is over a button (so callers may keep it
  // from steering).
  bool PointerDown(const Vec2& pixels);
  bool PointerUp(const Vec2& pixels);
  Button* pressedButton() const { return pressedButton_.Get(); }

  // A screen pixel as a point in a screen canvas's units.
  Vec2 ScreenToCanvas(const Canvas& canvas, const Vec2& pixels) const;

 private:
  void LayoutCanvas(Canvas& canvas);
  void LayoutChildren(Transform& parent, const UiRect& parentRect, const Mat4& parentMatrix);
  void PlaceJoysticks(Canvas& canvas);

  Scene& scene_;
  Vec2 screen_{720.0f, 1280.0f};
  Ref<Button> pressedButton_;
  bool pointerWasDown_ = false;
  Vec2 lastPointer_{0.0f};
  // Canvas points where the layout puts an element's centre this frame.
  std::map<const RectTransform*, Vec2> placed_;
  std::map<const RectTransform*, bool> hidden_;
};

}  // namespace engine

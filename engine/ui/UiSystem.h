// UiSystem: lays out every canvas and routes pointer presses to buttons and
// joysticks. Layout runs before drawing and before each pointer event, so it
// works headless too (tests give it a screen size).
// Pointer positions are window pixels, y down (as the platform reports them).
#pragma once
#include <map>

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"

namespace engine {

class Scene;
class RectTransform;
class Transform;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}

  Vec2 screenSize() const { return screen_; }
  void SetScreenSize(const Vec2& pixels) { screen_ = pixels; }

  // Computes the rectangle of every element of every active canvas.
  void Layout();
  // Returns true when the press landed on a button or joystick (so it does
  // not also steer).
  bool PointerDown(const Vec2& pixels);
  void PointerMove(const Vec2& pixels);
  bool PointerUp(const Vec2& pixels);
  bool pointerCaptured() const { return captured_; }

  // A screen pixel as a point in a screen canvas's units.
  Vec2 ScreenToCanvas(const Canvas& canvas, const Vec2& pixels) const;

 private:
  void LayoutCanvas(Canvas& canvas);
  void LayoutChildren(Transform& parent, const UiRect& parentRect, const Mat4& parentMatrix);

  Scene& scene_;
  Vec2 screen_{720.0f, 1280.0f};
  Ref<Button> pressedButton_;
  Ref<Joystick> heldJoystick_;
  Ref<Canvas> heldCanvas_;
  bool captured_ = false;
  std::map<const RectTransform*, Vec2> joystickCenters_;
};

}  // namespace engine

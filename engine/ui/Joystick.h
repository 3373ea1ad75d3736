// Joystick: the on-screen stick, a UI control with a horizontal and a
// vertical axis in -1..1. A press inside its rectangle grabs it; dragging
// moves the handle up to handleRange times the background's radius; the axes
// are the handle's offset over that radius, zero inside the dead zone.
// Floating: the background jumps to where the press landed and hides when
// released. snapX/snapY round an axis to -1, 0 or 1.
// The background and handle are child UI images the control moves; any
// image and colour may be used for them.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Joystick : public Component {
 public:
  enum class Mode { Fixed, Floating };
  enum class Axes { Both, Horizontal, Vertical };

  // Authored.
  Mode mode = Mode::Floating;
  Axes axisOptions = Axes::Both;
  float handleRange = 1.0f;
  float deadZone = 0.0f;
  bool snapX = false;
  bool snapY = false;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  bool held() const { return held_; }
  // Where the stick was grabbed, in canvas units (a floating stick's background sits there).
  Vec2 center() const { return center_; }

  // Pointer in canvas units (called by the UI system, or by tests).
  void PointerDown(const Vec2& canvasPoint);
  void PointerDrag(const Vec2& canvasPoint);
  void PointerUp();
  // Sets the raw stick input (-1..1 each) directly.
  void SetInput(const Vec2& input);

  void Start() override;

 private:
  Vec2 Radius() const;
  void PlaceHandle();

  Vec2 input_{0.0f};
  Vec2 center_{0.0f};
  bool held_ = false;
};

}  // namespace engine

#include "engine/level/FieldCodec.h"
BOTFORGE_ENUM_NAMES(engine::Joystick::Mode, "Fixed", "Floating");
BOTFORGE_ENUM_NAMES(engine::Joystick::Axes, "Both", "Horizontal", "Vertical");

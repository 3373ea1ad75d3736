/*
 * Turns pointer positions on the canvas into a stick vector and moves the handle to match.
 * PointerDown fixes the centre, PointerDrag divides the offset from it by Radius, and SetInput
 * limits the result and stores it in input_. Horizontal and Vertical read input_ and snap on the
 * way out, so the handle follows the unsnapped value.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/level/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Joystick::Start() {
  if (mode == Mode::Floating)
    if (RectTransform* bg = background.Get()) bg->gameObject().SetActive(false);
}

Vec2 Joystick::Radius() const {
  RectTransform* bg = background.Get();
  Vec2 size = bg ? bg->sizeDelta : Vec2(200.0f);
  // The floor of 1 keeps the division in PointerDrag away from zero.
  return glm::max(size * 0.5f, Vec2(1.0f));
}

void Joystick::PointerDown(const Vec2& canvasPoint) {
  // Set before the PointerDrag call below, which ignores the pointer while the stick is not held.
  held_ = true;
  if (mode == Mode::Floating) {
    center_ = canvasPoint;
    if (RectTransform* bg = background.Get()) bg->gameObject().SetActive(true);
  } else if (RectTransform* bg = background.Get()) {
    // Uses the rectangle and matrix of the last layout pass, so a scaled or turned background
    // still gives its centre as drawn.
    center_ = Vec2(bg->canvasMatrix() * Vec4(bg->rect().center(), 0.0f, 1.0f));
  }
  PointerDrag(canvasPoint);
}

void Joystick::PointerDrag(const Vec2& canvasPoint) {
  if (!held_) return;
  SetInput((canvasPoint - center_) / Radius());
}

void Joystick::PointerUp() {
  held_ = false;
  input_ = Vec2(0.0f);
  PlaceHandle();
  if (mode == Mode::Floating)
    if (RectTransform* bg = background.Get()) bg->gameObject().SetActive(false);
}

void Joystick::SetInput(const Vec2& input) {
  Vec2 v = input;
  // The unused axis is cleared before the length is taken. With Horizontal, (3, 4) becomes (3, 0)
  // and then (1, 0); limiting first would leave only 0.6.
  if (axisOptions == Axes::Horizontal) v.y = 0.0f;
  if (axisOptions == Axes::Vertical) v.x = 0.0f;
  float magnitude = glm::length(v);
  // Lengths past the dead zone are not rescaled: with a dead zone of 0.2, an input of 0.21 stays
  // 0.21.
  if (magnitude <= deadZone)
    v = Vec2(0.0f);
  else if (magnitude > 1.0f)
    v /= magnitude;
  input_ = v;
  PlaceHandle();
}

float Joystick::Horizontal() const {
  if (!snapX) return input_.x;
  // Also rules out a zero length in the division below.
  if (input_.x == 0.0f) return 0.0f;
  if (axisOptions == Axes::Both) {
    float fromUp = std::acos(std::clamp(input_.y / glm::length(input_), -1.0f, 1.0f)) * 57.29578f;
    // Within 22.5 degrees of straight up or down x snaps to 0: (0.3, 0.9) lies about 18 degrees
    // from up. Vertical does the same around the sideways directions, so both together give eight
    // equal sectors.
    if (fromUp < 22.5f || fromUp > 157.5f) return 0.0f;
  }
  return input_.x > 0.0f ? 1.0f : -1.0f;
}

float Joystick::Vertical() const {
  if (!snapY) return input_.y;
  if (input_.y == 0.0f) return 0.0f;
  if (axisOptions == Axes::Both) {
    float fromUp = std::acos(std::clamp(input_.y / glm::length(input_), -1.0f, 1.0f)) * 57.29578f;
    if (fromUp > 67.5f && fromUp < 112.5f) return 0.0f;
  }
  return input_.y > 0.0f ? 1.0f : -1.0f;
}

void Joystick::PlaceHandle() {
  RectTransform* h = handle.Get();
  if (!h) return;
  h->anchoredPosition = input_ * Radius() * handleRange;
}

BOTFORGE_REGISTER_COMPONENT(Joystick, Field("mode", &Joystick::mode), Field("axisOptions", &Joystick::axisOptions),
                            Field("handleRange", &Joystick::handleRange), Field("deadZone", &Joystick::deadZone),
                            Field("snapX", &Joystick::snapX), Field("snapY", &Joystick::snapY),
                            Field("background", &Joystick::background), Field("handle", &Joystick::handle));

}  // namespace engine

// RectTransform: the 2D rectangle of a UI element inside its parent's
// rectangle (or the canvas), in canvas units. The object's Transform still
// applies on top: its local scale (shakes, punches, the markers that grow
// while the player stands on an area) scales the element about its pivot and
// its local rotation turns it; its local position is not used on UI elements.
//
// Anchors are fractions of the parent rectangle; with anchorMin = anchorMax
// the element has a fixed size (sizeDelta) at anchoredPosition from the
// anchor point; with them apart it stretches, sizeDelta adding to the span.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform : public Component {
 public:
  // Authored.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  // The rectangle inside a parent rectangle (both in canvas units, y up).
  UiRect ResolveIn(const UiRect& parent) const;
  // The rectangle computed by the last layout pass, and the matrix that
  // takes it to canvas units (the transforms' scales and turns about each
  // pivot, through the parents).
  const UiRect& rect() const { return rect_; }
  const Mat4& canvasMatrix() const { return canvasMatrix_; }
  void SetComputedRect(const UiRect& r) { rect_ = r; }
  void SetCanvasMatrix(const Mat4& m) { canvasMatrix_ = m; }
  // Whether a canvas point falls inside the element as drawn.
  bool ContainsCanvasPoint(const Vec2& canvasPoint) const;
  // Hidden by its layout this frame (a released floating stick): it and its
  // children are neither drawn nor clicked.
  bool culled() const { return culled_; }
  void SetCulled(bool c) { culled_ = c; }

 private:
  UiRect rect_;
  Mat4 canvasMatrix_{1.0f};
  bool culled_ = false;
};

}  // namespace engine

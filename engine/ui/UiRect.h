// A rectangle in canvas units, y up, and the arithmetic of UI layout.
#pragma once
#include "engine/math/Math.h"

namespace engine {

struct UiRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // The point at a fraction of the rectangle (0,0 bottom left; 1,1 top right).
  Vec2 At(const Vec2& fraction) const { return min + size() * fraction; }
};

// How much larger canvas units are drawn than the reference resolution at
// this screen size: a blend, in log space, between matching the width (0)
// and matching the height (1).
float CanvasScaleFactor(const Vec2& screenSize, const Vec2& referenceResolution, float matchWidthOrHeight);

// The rectangle of an element from its anchors, pivot, position and size.
UiRect ResolveRect(const UiRect& parent, const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                   const Vec2& anchoredPosition, const Vec2& sizeDelta);

}  // namespace engine

/*
 * Holds the pure arithmetic of UI layout: the canvas scale for a screen, and an element's
 * rectangle from its anchors.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaleFactor(const Vec2& screenSize, const Vec2& referenceResolution, float matchWidthOrHeight) {
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Logarithms make doubling and halving cancel out: ratios 2 and 0.5 at match 0.5 give 1, where a
  // plain average gives 1.25.
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiRect ResolveRect(const UiRect& parent, const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                   const Vec2& anchoredPosition, const Vec2& sizeDelta) {
  Vec2 lo = parent.At(anchorMin), hi = parent.At(anchorMax);
  // Anchors 0 and 1 in a parent 400 wide with sizeDelta -20 give 380; with a centred pivot the
  // span is 10 to 390.
  Vec2 size = (hi - lo) + sizeDelta;
  Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
  UiRect r;
  r.min = pivotPoint - size * pivot;
  r.max = r.min + size;
  return r;
}

}  // namespace engine

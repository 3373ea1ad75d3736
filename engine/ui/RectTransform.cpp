/*
 * Resolves an element's rectangle from its anchors and tests canvas points against the rectangle
 * and matrix stored by the last layout pass.
 */
#include "engine/ui/RectTransform.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

UiRect RectTransform::ResolveIn(const UiRect& parent) const {
  return ResolveRect(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

bool RectTransform::ContainsCanvasPoint(const Vec2& canvasPoint) const {
  // The point is taken back into the element's unscaled, unturned space, so a plain rectangle test
  // also works for a rotated element.
  Vec4 local = glm::inverse(canvasMatrix_) * Vec4(canvasPoint, 0.0f, 1.0f);
  return rect_.Contains(Vec2(local));
}

BOTFORGE_REGISTER_COMPONENT(RectTransform, Field("anchorMin", &RectTransform::anchorMin),
                            Field("anchorMax", &RectTransform::anchorMax), Field("pivot", &RectTransform::pivot),
                            Field("anchoredPosition", &RectTransform::anchoredPosition),
                            Field("sizeDelta", &RectTransform::sizeDelta));

}  // namespace engine

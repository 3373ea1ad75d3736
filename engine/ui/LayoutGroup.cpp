/*
 * Computes child rectangles from sizes alone and moves no objects itself. A cursor walks along the
 * layout axis while alignment or expansion settles the position across it.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

// Returns one rectangle per size, in the same order. Children that run past the container are not
// shrunk or clipped.
std::vector<UiRect> LayoutGroup::Arrange(const UiRect& container, const std::vector<Vec2>& childSizes) const {
  const float left = padding.x, right = padding.y, top = padding.z, bottom = padding.w;
  const bool vertical = direction == Direction::Vertical;
  // Room across the layout axis.
  const float acrossLo = vertical ? container.min.x + left : container.min.y + bottom;
  const float acrossHi = vertical ? container.max.x - right : container.max.y - top;
  float cursor = vertical ? container.max.y - top : container.min.x + left;

  std::vector<UiRect> out;
  out.reserve(childSizes.size());
  for (const Vec2& size : childSizes) {
    float along = vertical ? size.y : size.x;
    // An expanded child takes all the room across, which makes the three alignments give the same
    // start.
    float across = expandAcross ? acrossHi - acrossLo : (vertical ? size.x : size.y);
    float start = acrossLo;  // Start is the left of a column, the top of a row
    if (childAlignment == Alignment::Center) start = (acrossLo + acrossHi - across) * 0.5f;
    if (childAlignment == Alignment::End) start = acrossHi - across;
    // In a row the across axis is y, which grows upward, so Start (top) is the high end and End
    // the low one; these two lines override the column rule.
    if (!vertical && childAlignment == Alignment::Start) start = acrossHi - across;
    if (!vertical && childAlignment == Alignment::End) start = acrossLo;
    UiRect r;
    if (vertical) {
      // The cursor is the top edge of the next child. From 290, a child 40 high covers 250 to 290
      // and, with spacing 5, the next one starts at 245.
      r.min = {start, cursor - along};
      r.max = {start + across, cursor};
      cursor -= along + spacing;
    } else {
      r.min = {cursor, start};
      r.max = {cursor + along, start + across};
      cursor += along + spacing;
    }
    out.push_back(r);
  }
  return out;
}

BOTFORGE_REGISTER_COMPONENT(LayoutGroup, Field("direction", &LayoutGroup::direction),
                            Field("spacing", &LayoutGroup::spacing), Field("padding", &LayoutGroup::padding),
                            Field("childAlignment", &LayoutGroup::childAlignment),
                            Field("expandAcross", &LayoutGroup::expandAcross));

}  // namespace engine

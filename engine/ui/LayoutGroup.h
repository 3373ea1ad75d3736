// LayoutGroup: lays out the active children of its object in a column
// (Vertical, the inventory rows) or a row (Horizontal). Each child keeps its
// own size along the layout axis (its RectTransform's sizeDelta) and is
// placed one after the other from the top (or the left), separated by
// spacing, inside the padding. Across the axis a child keeps its width, or
// fills the rectangle when expandAcross is set. Inactive children take no
// room, so removing an inventory row closes the gap.
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class LayoutGroup : public Component {
 public:
  enum class Direction { Vertical, Horizontal };
  enum class Alignment { Start, Center, End };  // across the axis

  // Authored.
  Direction direction = Direction::Vertical;
  float spacing = 0.0f;
  Vec4 padding{0.0f};  // left, right, top, bottom
  Alignment childAlignment = Alignment::Start;
  bool expandAcross = false;

  // The rectangles of children of the given sizes, in order, inside the
  // container rectangle.
  std::vector<UiRect> Arrange(const UiRect& container, const std::vector<Vec2>& childSizes) const;
};

}  // namespace engine

#include "engine/reflect/FieldCodec.h"
BOTFORGE_ENUM_NAMES(engine::LayoutGroup::Direction, "Vertical", "Horizontal");
BOTFORGE_ENUM_NAMES(engine::LayoutGroup::Alignment, "Start", "Center", "End");

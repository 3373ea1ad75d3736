// Text: a line (or lines) of UI text. Game code writes text; the UI renderer
// draws it inside the element's RectTransform with the colour, size and
// alignment given here.
#pragma once
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Text : public Component {
 public:
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
  };

  // Authored.
  std::string text;
  Vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
  float fontSize = 36.0f;  // canvas units
  Alignment alignment = Alignment::MiddleCenter;
  bool bold = false;

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine

#include "engine/reflect/FieldCodec.h"
BOTFORGE_ENUM_NAMES(engine::Text::Alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

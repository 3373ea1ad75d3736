// Image: a UI picture. A sprite tinted by color (a plain rectangle of that
// colour without a sprite). A Filled image shows only fillAmount of itself,
// cut along fillMethod from fillOrigin: progress bars. The fill amount is
// always within 0..1, whatever is written to it.
#pragma once
#include <algorithm>

#include "engine/math/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Component {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  // Authored.
  SpritePtr sprite;
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom,
  // 1 right, 2 top, 3 left, filling clockwise.
  int fillOrigin = 0;
  bool preserveAspect = false;

  float fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }
  void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

 private:
  float fillAmount_ = 1.0f;
  static const bool registered_;
};

}  // namespace engine

#include "engine/reflect/FieldCodec.h"
BOTFORGE_ENUM_NAMES(engine::Image::Type, "Simple", "Filled");
BOTFORGE_ENUM_NAMES(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial360");

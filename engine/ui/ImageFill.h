// The geometry of a UI image: the triangles that cover its rectangle, or
// only the filled part of it (progress bars, hold-to-fill rings).
//   Horizontal: from the left (origin 0) or the right (1)
//   Vertical:   from the bottom (origin 0) or the top (1)
//   Radial360:  a sweep about the centre, starting at the bottom (0), right
//               (1), top (2) or left (3), clockwise unless told otherwise
// The amount is clamped to 0..1; 0 draws nothing, 1 the whole rectangle.
// Texture coordinates follow the positions, so a partial fill crops the
// sprite rather than squeezing it.
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class ImageFillMethod { None, Horizontal, Vertical, Radial360 };

struct UiVertex {
  Vec2 position;
  Vec2 uv;
};

// Triangles, three vertices each. uvRect is (u0, v0, u1, v1).
std::vector<UiVertex> ImageTriangles(const UiRect& rect, const Vec4& uvRect, ImageFillMethod method, int origin,
                                     float amount, bool clockwise = true);

// Area of a triangle list (for checks and tests).
float TrianglesArea(const std::vector<UiVertex>& triangles);

}  // namespace engine

#include "engine/reflect/FieldCodec.h"
BOTFORGE_ENUM_NAMES(engine::ImageFillMethod, "None", "Horizontal", "Vertical", "Radial360");

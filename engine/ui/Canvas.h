// Canvas: the root of a tree of UI elements.
//   ScreenSpace: covers the window; canvas units are scaled so that the
//     reference resolution (1080 x 1920, portrait) fits the screen, blending
//     width and height by matchWidthOrHeight. Drawn over the 3D picture in
//     sortingOrder; receives clicks.
//   WorldSpace: a flat panel in the 3D scene at its object's transform (one
//     canvas unit is one world unit times the transform's scale), drawn with
//     the scene and hidden behind nearer geometry: counters over machines.
// The canvas object's RectTransform (if any) gives a world canvas its size;
// a screen canvas always spans the screen.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };

  // Authored.
  RenderMode renderMode = RenderMode::ScreenSpace;
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  // Canvas units per screen pixel of the last layout (screen canvases).
  float scaleFactor() const { return scaleFactor_; }
  // The canvas rectangle of the last layout, in canvas units.
  const UiRect& rect() const { return rect_; }
  // A canvas nested in another canvas is laid out and drawn as part of it.
  bool IsRoot() const;
  void SetLayout(const UiRect& r, float scale) {
    rect_ = r;
    scaleFactor_ = scale;
  }

 private:
  UiRect rect_;
  float scaleFactor_ = 1.0f;
};

}  // namespace engine

#include "engine/reflect/FieldCodec.h"
BOTFORGE_ENUM_NAMES(engine::Canvas::RenderMode, "ScreenSpace", "WorldSpace");

// LineDrawing: immediate-mode lines drawn after a camera has rendered, for
// diagnostics (the steering line). Post-render hooks record segments; the
// renderer draws them over the picture of that camera and forgets them.
// Segments stay recorded until the renderer (or a test) takes them.
//
//   LineDrawing::PushMatrix();
//   LineDrawing::LoadOrtho();            // x and y run 0..1 across the screen
//   LineDrawing::SetPass(*lineMat, 0);
//   LineDrawing::Begin(LineDrawing::kLines);
//   LineDrawing::Color({1, 0, 0, 1});
//   LineDrawing::Vertex({x0, y0, 0}); LineDrawing::Vertex({x1, y1, 0});
//   LineDrawing::End();
//   LineDrawing::PopMatrix();
#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Material;

class LineDrawing {
 public:
  static constexpr int kLines = 1;

  struct Segment {
    Vec3 from, to;
    Vec4 color;
    bool overlay;  // in the 0..1 overlay projection, else in world space
  };

  static void PushMatrix();
  static void PopMatrix();
  static void LoadOrtho();
  static void SetPass(const Material& material, int pass);
  static void Begin(int mode);
  static void Color(const Vec4& color);
  static void Vertex(const Vec3& point);
  static void End();

  // Segments recorded since the last TakeSegments.
  static const std::vector<Segment>& segments();
  static std::vector<Segment> TakeSegments();
};

}  // namespace engine

// Immediate-mode lines: pairs of vertices become segments in the projection
// and colour in force, tinted by the pass's material.
#include <gtest/gtest.h>

#include "engine/render/LineDrawing.h"
#include "engine/render/Material.h"

using namespace engine;

TEST(LineDrawing, RecordsSegmentsInTheOverlayWhileItIsLoaded) {
  LineDrawing::TakeSegments();
  Material line("LineMat", "line");
  line.SetColor({1, 1, 1, 0.5f});

  LineDrawing::PushMatrix();
  LineDrawing::LoadOrtho();
  LineDrawing::SetPass(line, 0);
  LineDrawing::Begin(LineDrawing::kLines);
  LineDrawing::Color({1, 0, 0, 1});
  LineDrawing::Vertex({0.1f, 0.2f, 0});
  LineDrawing::Vertex({0.3f, 0.4f, 0});
  LineDrawing::Vertex({0.9f, 0.9f, 0});  // a vertex without a partner draws nothing
  LineDrawing::End();
  LineDrawing::PopMatrix();

  LineDrawing::Begin(LineDrawing::kLines);  // back in world space, default colour
  LineDrawing::Vertex({0, 0, 0});
  LineDrawing::Vertex({0, 5, 0});
  LineDrawing::End();
  LineDrawing::Vertex({1, 1, 1});  // outside Begin/End: ignored
  LineDrawing::Vertex({2, 2, 2});

  auto segments = LineDrawing::TakeSegments();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_TRUE(segments[0].overlay);
  EXPECT_EQ(segments[0].from, Vec3(0.1f, 0.2f, 0));
  EXPECT_EQ(segments[0].to, Vec3(0.3f, 0.4f, 0));
  EXPECT_EQ(segments[0].color, Vec4(1, 0, 0, 0.5f));
  EXPECT_FALSE(segments[1].overlay);
  EXPECT_TRUE(LineDrawing::segments().empty());
}

/*
 * Turns immediate-mode calls into a list of segments kept in one static state. Between Begin and
 * End every second vertex completes a segment, stamped with the colour, pass colour and overlay
 * flag of that moment, and TakeSegments hands the list over and leaves it empty.
 */
#include "engine/render/LineDrawing.h"

#include "engine/render/Material.h"

namespace engine {

namespace {

struct State {
  std::vector<LineDrawing::Segment> segments;
  std::vector<bool> overlayStack;
  bool overlay = false;
  bool drawing = false;
  Vec4 color{1.0f};
  Vec4 passColor{1.0f};
  bool havePending = false;
  Vec3 pending{0.0f};
};

// Main thread only, like all drawing.
State& state() {
  static State s;
  return s;
}

}  // namespace

// Only the overlay flag is saved, so a pass colour outlives PopMatrix until the next SetPass.
void LineDrawing::PushMatrix() { state().overlayStack.push_back(state().overlay); }

void LineDrawing::PopMatrix() {
  auto& s = state();
  if (s.overlayStack.empty()) return;
  s.overlay = s.overlayStack.back();
  s.overlayStack.pop_back();
}

void LineDrawing::LoadOrtho() { state().overlay = true; }

void LineDrawing::SetPass(const Material& material, int) { state().passColor = material.color(); }

void LineDrawing::Begin(int) {
  auto& s = state();
  s.drawing = true;
  s.havePending = false;
  s.color = Vec4(1.0f);
}

void LineDrawing::Color(const Vec4& color) { state().color = color; }

void LineDrawing::Vertex(const Vec3& point) {
  auto& s = state();
  if (!s.drawing) return;
  if (!s.havePending) {
    s.pending = point;
    s.havePending = true;
    return;
  }
  // Colour is read at the second vertex: white under a pass colour of (1, 0, 0, 1) records red.
  s.segments.push_back({s.pending, point, s.color * s.passColor, s.overlay});
  s.havePending = false;
}

void LineDrawing::End() {
  state().drawing = false;
  state().havePending = false;
}

const std::vector<LineDrawing::Segment>& LineDrawing::segments() { return state().segments; }

std::vector<LineDrawing::Segment> LineDrawing::TakeSegments() {
  std::vector<Segment> out;
  out.swap(state().segments);
  return out;
}

}  // namespace engine

#include "engine/ui/ImageFill.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTau = 6.2831853f;

Vec2 UvAt(const UiRect& rect, const Vec4& uv, const Vec2& p) {
  Vec2 size = rect.size();
  Vec2 f((size.x != 0 ? (p.x - rect.min.x) / size.x : 0), (size.y != 0 ? (p.y - rect.min.y) / size.y : 0));
  return Vec2(uv.x + (uv.z - uv.x) * f.x, uv.y + (uv.w - uv.y) * f.y);
}

void AddQuad(std::vector<UiVertex>& out, const UiRect& r, const UiRect& full, const Vec4& uv) {
  Vec2 a = r.min, b{r.max.x, r.min.y}, c = r.max, d{r.min.x, r.max.y};
  for (const Vec2& p : {a, b, c, a, c, d}) out.push_back({p, UvAt(full, uv, p)});
}

// Direction of an angle measured clockwise from straight up.
Vec2 Direction(float angle) { return {std::sin(angle), std::cos(angle)}; }

// Where a ray from the centre leaves the rectangle. Angles are taken in the
// rectangle's own square space, so the covered area follows the amount on
// any aspect ratio (a quarter fill covers a quarter).
Vec2 Boundary(const UiRect& rect, float angle) {
  Vec2 d = Direction(angle);
  float s = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return rect.center() + d * s * rect.size();
}

}  // namespace

std::vector<UiVertex> ImageTriangles(const UiRect& rect, const Vec4& uvRect, ImageFillMethod method, int origin,
                                     float amount, bool clockwise) {
  std::vector<UiVertex> out;
  if (method == ImageFillMethod::None) {
    AddQuad(out, rect, rect, uvRect);
    return out;
  }
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return out;
  UiRect part = rect;
  if (method == ImageFillMethod::Horizontal) {
    float w = rect.size().x * amount;
    if (origin == 1)
      part.min.x = rect.max.x - w;
    else
      part.max.x = rect.min.x + w;
    AddQuad(out, part, rect, uvRect);
    return out;
  }
  if (method == ImageFillMethod::Vertical) {
    float h = rect.size().y * amount;
    if (origin == 1)
      part.min.y = rect.max.y - h;
    else
      part.max.y = rect.min.y + h;
    AddQuad(out, part, rect, uvRect);
    return out;
  }
  if (amount >= 1.0f) {
    AddQuad(out, rect, rect, uvRect);
    return out;
  }
  // Radial: a fan from the centre along the boundary, through the corners
  // that fall inside the sweep.
  const float starts[4] = {kTau / 2, kTau / 4, 0.0f, 3 * kTau / 4};  // bottom, right, top, left
  const float sign = clockwise ? 1.0f : -1.0f;
  const float a0 = starts[std::clamp(origin, 0, 3)], sweep = amount * kTau;
  const float cornerAngles[4] = {kTau / 8, 3 * kTau / 8, 5 * kTau / 8, 7 * kTau / 8};
  std::vector<float> along;  // how far into the sweep each corner lies
  for (float c : cornerAngles) {
    float d = std::fmod((c - a0) * sign + 2 * kTau, kTau);
    if (d > 0.0f && d < sweep) along.push_back(d);
  }
  std::sort(along.begin(), along.end());
  std::vector<Vec2> rim{Boundary(rect, a0)};
  for (float d : along) rim.push_back(Boundary(rect, a0 + sign * d));
  rim.push_back(Boundary(rect, a0 + sign * sweep));
  Vec2 centre = rect.center();
  for (size_t i = 0; i + 1 < rim.size(); ++i)
    for (const Vec2& p : {centre, rim[i], rim[i + 1]}) out.push_back({p, UvAt(rect, uvRect, p)});
  return out;
}

float TrianglesArea(const std::vector<UiVertex>& t) {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Vec2 a = t[i + 1].position - t[i].position, b = t[i + 2].position - t[i].position;
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

}  // namespace engine

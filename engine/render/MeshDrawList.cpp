#include "engine/render/MeshDrawList.h"

#include <algorithm>
#include <limits>

#include "engine/render/DrawnPoses.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// How far a shadow is followed from its caster: farther than any shadow on
// the ground of a level (tall props under a low sun), short enough to drop
// casters whose shadow falls away from the view.
constexpr float kShadowReach = 60.0f;

// The six planes of a clip-space matrix (Gribb and Hartmann), normalised,
// pointing inwards.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& viewProjection) {
    const Mat4 m = glm::transpose(viewProjection);
    const Vec4 raw[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i) planes[i] = raw[i] / std::max(glm::length(Vec3(raw[i])), 1e-12f);
  }
  // Whether a sphere moved from its centre along sweep (by 0 to 1 of it)
  // touches the volume at some point of the way.
  bool Touches(const Vec3& center, float radius, const Vec3& sweep = Vec3(0.0f)) const {
    for (const Vec4& p : planes) {
      const Vec3 n(p);
      if (glm::dot(n, center) + p.w + std::max(glm::dot(n, sweep), 0.0f) < -radius) return false;
    }
    return true;
  }
};

// The lowest and highest world heights of a model's box.
Vec2 HeightSpan(const Mat4& model, const Vec3& boxMin, const Vec3& boxMax) {
  Vec2 span(model[3].y);
  for (int axis = 0; axis < 3; ++axis) {
    const float a = model[axis].y * boxMin[axis], b = model[axis].y * boxMax[axis];
    span += Vec2(std::min(a, b), std::max(a, b));
  }
  return span;
}

float MaxScale(const Mat4& model) {
  return std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
}

uint64_t BatchKey(const Mesh* mesh, int submesh, const Material& material) {
  uint64_t h = material.contentHash();
  h ^= reinterpret_cast<uintptr_t>(mesh) * 0x9e3779b97f4a7c15ull;
  h ^= (static_cast<uint64_t>(submesh) + 1) * 0xc2b2ae3d27d4eb4full;
  return h;
}

// A part dissolving away casts no shadow; see-through ones neither.
bool CastsShadow(const Material& m) { return m.GetFloat("_Dissolve") <= 0.0f && m.color().w >= 0.999f; }

}  // namespace

const MeshDrawList::Bounds& MeshDrawList::BoundsOf(const MeshPtr& mesh) {
  auto it = bounds_.find(mesh.get());
  if (it != bounds_.end() && !it->second.source.expired()) return it->second;
  Bounds b;  // new, or a new mesh at a reused address
  b.source = mesh;
  b.boxMin = mesh->boundsMin();
  b.boxMax = mesh->boundsMax();
  b.center = (b.boxMin + b.boxMax) * 0.5f;
  for (const MeshVertex& v : mesh->vertices) b.radius = std::max(b.radius, glm::length(v.position - b.center));
  return bounds_[mesh.get()] = b;
}

void MeshDrawList::ForgetDeadMeshes() {
  std::erase_if(bounds_, [](const auto& entry) { return entry.second.source.expired(); });
}

void MeshDrawList::Build(Scene& scene, const View& view) {
  Gather(scene, view);
  PickCasters(view.lightViewProjection);
}

void MeshDrawList::PickCasters(const Mat4* lightViewProjection) {
  if (lightViewProjection) {
    const Frustum lightVolume(*lightViewProjection);
    for (const Candidate& c : candidates_)
      if (lightVolume.Touches(c.center, c.radius)) c.batch->casters.push_back(c.model);
  }
  candidates_.clear();
  // Forget batches that draw nothing this frame (materials that changed).
  std::erase_if(batches_, [](const auto& entry) { return entry.second.models.empty() && entry.second.casters.empty(); });
}

void MeshDrawList::Gather(Scene& scene, const View& view) {
  static const Material fallback("default");
  for (auto& [key, b] : batches_) {
    b.models.clear();
    b.casters.clear();
    b.extraPass = false;
    b.nearKey = std::numeric_limits<float>::max();
    b.farKey = 0.0f;
    b.farthest = 0.0f;
    b.lowest = std::numeric_limits<float>::max();
    b.pointLights = 0;
    b.firstSeen = std::numeric_limits<uint32_t>::max();
  }
  uint32_t met = 0;
  const DrawnPoses drawn(scene);
  const Frustum seenVolume(view.viewProjection);
  candidates_.clear();
  seenLowest_ = std::numeric_limits<float>::max();
  seenHighest_ = std::numeric_limits<float>::lowest();
  const Vec3 shadowSweep = Normalized(view.sunDirection) * kShadowReach;
  const size_t lightCount = std::min<size_t>(view.pointLights.size(), 32);
  for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
    const Bounds& bounds = BoundsOf(r->mesh);
    const Mat4 model = drawn.WorldMatrix(r->transform());
    const Vec3 center(model * Vec4(bounds.center, 1.0f));
    const float radius = bounds.radius * MaxScale(model);
    const bool seen = seenVolume.Touches(center, radius);
    const bool casts = r->castShadows && (seen || seenVolume.Touches(center, radius, shadowSweep));
    if (!seen && !casts) continue;
    uint32_t lights = 0;
    if (seen)
      for (size_t i = 0; i < lightCount; ++i) {
        const Vec4& l = view.pointLights[i];
        if (glm::distance(Vec3(l), center) < l.w + radius) lights |= 1u << i;
      }
    const float distance = glm::distance(view.eye, center);
    const Vec2 heights = seen ? HeightSpan(model, bounds.boxMin, bounds.boxMax) : Vec2(0.0f);
    if (seen) {
      seenLowest_ = std::min(seenLowest_, heights.x);
      seenHighest_ = std::max(seenHighest_, heights.y);
    }
    const auto& materials = r->drawnMaterials();
    const int submeshes = r->mesh->submeshCount();
    // An empty array still draws the mesh, with the default material.
    const size_t passes = std::max<size_t>(materials.size(), 1);
    for (size_t i = 0; i < passes; ++i) {
      const int submesh = std::min(static_cast<int>(i), submeshes - 1);
      if (r->mesh->submesh(submesh).indexCount == 0) continue;
      const Material& m = i < materials.size() && materials[i] ? *materials[i] : fallback;
      const bool extra = static_cast<int>(i) >= submeshes;
      Batch& b = batches_[BatchKey(r->mesh.get(), submesh, m)];
      b.mesh = r->mesh;
      b.submesh = submesh;
      b.material = &m;
      b.extraPass = b.extraPass || extra;
      if (b.firstSeen == std::numeric_limits<uint32_t>::max()) b.firstSeen = met++;
      if (seen) {
        b.models.push_back(model);
        b.nearKey = std::min(b.nearKey, distance + radius);
        b.farKey = std::max(b.farKey, distance);
        b.farthest = std::max(b.farthest, distance + radius);
        b.lowest = std::min(b.lowest, heights.x);
        b.pointLights |= lights;
      }
      if (casts && !extra && CastsShadow(m)) candidates_.push_back({&b, model, center, radius});
    }
  }
}

}  // namespace engine

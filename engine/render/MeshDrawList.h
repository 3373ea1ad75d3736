// MeshDrawList: what the mesh renderers of a scene draw this frame, built
// before any GL call. Material i of a renderer draws submesh i; materials
// beyond the mesh's submeshes draw its last submesh again as extra passes
// (an outline, a glow layer). Draws are batched by mesh, submesh and
// material content, one instanced draw call per batch. Only the material
// that owns a submesh makes it cast a shadow, so extra passes add none.
// A caster counts only when its shadow can fall into the view.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;
class Scene;

class MeshDrawList {
 public:
  struct Batch {
    MeshPtr mesh;
    int submesh = 0;
    const Material* material = nullptr;
    bool extraPass = false;     // drawn after the batches it lies over
    std::vector<Mat4> models;   // seen by the camera
    std::vector<Mat4> casters;  // inside the sun's shadow box, shadow reaching the view
    // Over the models seen: the smallest distance from the eye to the far
    // side of a model's bounds (opaque batches draw nearest first, so the
    // ground under everything comes last), and the largest distance to a
    // centre (see-through ones draw farthest first).
    float nearKey = std::numeric_limits<float>::max();
    float farKey = 0.0f;
    // Over the models seen: the largest distance from the eye to the far
    // side of a model's bounds, and the lowest height of their boxes (fog
    // is worked out only where the batch can lie beyond where it starts).
    float farthest = 0.0f;
    float lowest = std::numeric_limits<float>::max();
    uint32_t pointLights = 0;  // bit i: point light i reaches one of the models
    // When the build first met the batch: breaks ties of the keys (the
    // submeshes of one model share them) in the scene's own order, so a
    // frame draws the same way in every run, whatever the meshes' addresses.
    uint32_t firstSeen = std::numeric_limits<uint32_t>::max();
  };

  struct View {
    Mat4 viewProjection{1.0f};
    Vec3 eye{0.0f};
    const Mat4* lightViewProjection = nullptr;  // the sun's shadow box; null: no shadows
    Vec3 sunDirection{0.0f, -1.0f, 0.0f};       // where the sun's light travels
    std::vector<Vec4> pointLights;              // position, range (at most 32)
  };

  // Rebuilds the batches from the enabled renderers: models of those the
  // view volume touches, casters of those inside the light's box whose
  // shadow can reach the view (none without a shadow box).
  void Build(Scene& scene, const View& view);
  // The same in two steps, for a light box fitted to what is seen: the
  // models and the renderers whose shadow can reach the view first (the
  // view's light box is not used), then the casters inside the box.
  void Gather(Scene& scene, const View& view);
  void PickCasters(const Mat4* lightViewProjection);
  // The lowest and highest points of the boxes of the models seen (low
  // above high when none is).
  float seenLowest() const { return seenLowest_; }
  float seenHighest() const { return seenHighest_; }
  // Batches with at least one model or caster.
  const std::unordered_map<uint64_t, Batch>& batches() const { return batches_; }
  // Drops the bounds of meshes no longer alive.
  void ForgetDeadMeshes();

 private:
  struct Bounds {
    std::weak_ptr<const Mesh> source;
    Vec3 center{0.0f};
    float radius = 0.0f;
    Vec3 boxMin{0.0f}, boxMax{0.0f};
  };
  const Bounds& BoundsOf(const MeshPtr& mesh);

  // A renderer whose shadow can reach the view, for one of its batches.
  struct Candidate {
    Batch* batch;
    Mat4 model;
    Vec3 center;
    float radius;
  };

  std::unordered_map<uint64_t, Batch> batches_;
  std::unordered_map<const Mesh*, Bounds> bounds_;
  std::vector<Candidate> candidates_;
  float seenLowest_ = 0.0f, seenHighest_ = 0.0f;
};

}  // namespace engine

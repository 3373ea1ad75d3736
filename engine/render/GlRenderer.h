// GlRenderer: the OpenGL 3.3 core drawing code (windowed only; it needs a
// current GL context). It keeps GPU copies of meshes and textures, uploaded
// on first use and re-uploaded when a texture changes, and draws:
//   - the mesh draw list: one instanced draw call per batch of mesh,
//     submesh and material, after a depth pass from the sun for soft
//     shadows; opaque batches nearest first, then the sky where they left
//     the screen open, then see-through batches farthest first;
//   - particles as camera-facing soft quads, instanced per effect;
//   - lines recorded by post-render hooks;
//   - UI triangles for the UI renderer.
// Engine-internal: game code never sees it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDrawList.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
class Material;
class Scene;
class Sky;

struct UiDrawVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  // Frees the GPU objects while the context still exists; afterwards every
  // call draws nothing (scenes may outlive the window).
  void Release();
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws every camera of the scene into the current framebuffer of the
  // given size in pixels.
  void RenderScene(Scene& scene, const Vec2& framebufferSize);
  // The matrices of the camera the UI's world canvases are seen through.
  const Mat4& mainViewProjection() const { return mainViewProjection_; }
  bool hasMainCamera() const { return hasMainCamera_; }

  // The particle effects marked drawOverUi, seen by the main camera, over
  // whatever was drawn last (the interface).
  void DrawOverlayParticles(Scene& scene);

  // Alpha-blended triangles with one texture (nullptr: white).
  void DrawUi(const std::vector<UiDrawVertex>& triangles, const TexturePtr& texture, const Mat4& mvp, bool depthTest);

  RenderStats& stats() { return stats_; }
  const RenderStats& stats() const { return stats_; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    unsigned vao = 0, vbo = 0, ebo = 0, instances = 0;
  };
  struct GpuTexture {
    std::weak_ptr<const Texture> source;
    unsigned id = 0;
    uint64_t version = 0;
  };
  struct Sun {
    Vec3 direction{0.0f, -1.0f, 0.0f};
    Vec3 color{0.7f};
    bool shadows = true;
  };
  // What the lit program of a batch does (one compiled program per set).
  enum LitFeature : unsigned { kLit = 1, kTextured = 2, kDissolve = 4, kShadows = 8, kPointLights = 16, kFog = 32 };
  struct LitProgram {
    unsigned id = 0;
    int viewProjection = -1, lightViewProjection = -1, color = -1, texST = -1, emission = -1, mainTex = -1, shadowMap = -1;
    int sunDirection = -1, sunColor = -1, sky = -1, ground = -1, pixelToRay = -1, depthToEye = -1, fogColor = -1, fogRange = -1;
    int pointCount = -1, pointPosition = -1, pointColor = -1, dissolve = -1, edgeColor = -1, edgeWidth = -1;
    uint64_t cameraStamp = 0;  // which camera's uniforms it holds
  };
  // The uniforms every lit program shares while one camera draws.
  struct CameraUniforms {
    Mat4 viewProjection{1.0f}, lightViewProjection{1.0f};
    Vec3 sunDirection{0.0f, -1.0f, 0.0f}, sunColor{0.7f}, sky{0.0f}, ground{0.0f}, fogColor{0.0f};
    Vec2 fogRange{0.0f};
    Vec4 pixelToRay{0.0f};
    Vec2 depthToEye{0.0f, 1.0f};
    bool shadows = false, fog = false;
    // For finding the screen rows fog cannot reach (perspective views only).
    Mat4 inverseViewProjection{1.0f};
    Vec3 eye{0.0f};
    bool perspective = false;
    std::vector<Vec4> pointPositions;  // position, range
    std::vector<Vec3> pointColors;     // colour times intensity
  };

  void DrawCamera(Scene& scene, Camera* camera, const Mat4& view, const Mat4& projection, const Vec3& eye, bool clearColor,
                  const Vec4& background);
  void DrawShadowMap(const ShadowFit& fit);
  void DrawMeshes(bool transparent);
  void DrawInstanced(const MeshDrawList::Batch& batch, const std::vector<Mat4>& models);
  ShadowFit FitShadows(const Sun& sun, const Mat4& view, const Mat4& viewProjection) const;
  void DrawParticles(Scene& scene, const Mat4& view, const Mat4& viewProjection, bool overUi);
  void DrawLines(const Mat4& viewProjection);
  Sun SetLights(Scene& scene, const Sky* sky);
  void DrawSky(const Sky& sky, const Mat4& viewProjection, const Vec3& eye);
  // Whether any pixel of the view shows the sky above its ground colour.
  static bool SkyShows(const Mat4& inverseViewProjection, const Vec3& eye);
  void SetFog(const Sky* sky);
  void DrawBatch(const MeshDrawList::Batch& batch, unsigned features);
  LitProgram& UseLit(unsigned features);
  void ApplyMaterial(const LitProgram& program, const Material& material);
  void ApplyPointLights(const LitProgram& program, uint32_t lights);
  GpuMesh* Upload(const MeshPtr& mesh);
  unsigned TextureId(const TexturePtr& texture);
  void CollectGarbage();

  static constexpr int kShadowMapSize = 1024;  // the map a square box would need, for its density
  std::unordered_map<unsigned, LitProgram> litPrograms_;
  CameraUniforms camera_;
  uint64_t cameraStamp_ = 0;
  std::vector<const MeshDrawList::Batch*> ordered_;
  unsigned particleProgram_ = 0, lineProgram_ = 0, uiProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0;
  unsigned skyVao_ = 0;
  unsigned shadowFramebuffer_ = 0, shadowDepth_ = 0;
  int shadowMapSize_[2] = {kShadowMapSize, kShadowMapSize};  // as made last (the box sets it)
  unsigned particleVao_ = 0, particleQuad_ = 0, particleInstances_ = 0;
  unsigned lineVao_ = 0, lineVbo_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  MeshDrawList drawList_;
  TexturePtr white_;
  Mat4 mainViewProjection_{1.0f};
  Mat4 mainView_{1.0f};
  Vec2 viewport_{1.0f};
  bool hasMainCamera_ = false;
  bool warnedNoCamera_ = false;
  bool warnedGlError_ = false;
  int64_t frame_ = 0;
  bool released_ = false;
  RenderStats stats_;
};

}  // namespace engine

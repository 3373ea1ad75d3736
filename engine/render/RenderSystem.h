// RenderSystem: the OpenGL 3.3 renderer, a scene system drawn by Scene::Render
// after each frame.
// Windowed only: it is created by the windowed runner after the GL context.
// Each frame it draws, for every enabled camera in depth order: the mesh
// renderers (instanced per mesh, submesh and material, lit by the first directional
// light, with its shadows, and by up to eight of the point lights that reach
// the batch, out of the scene's first 32), the particles, then the camera's
// post-render hooks and their recorded lines; other systems (the UI, the
// inspector) draw after it.
#pragma once
#include <memory>

#include "engine/render/RenderStats.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class GlRenderer;

class RenderSystem : public SceneSystem {
 public:
  explicit RenderSystem(std::shared_ptr<GlRenderer> renderer);
  ~RenderSystem() override;
  void Render(Scene& scene) override;
  const RenderStats& stats() const;

 private:
  std::shared_ptr<GlRenderer> renderer_;
};

}  // namespace engine

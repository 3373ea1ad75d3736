/*
 * Forwards a scene's drawing to the shared GlRenderer at the current screen size; the renderer
 * must not be null, since Render and stats dereference it.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"

namespace engine {

RenderSystem::RenderSystem(std::shared_ptr<GlRenderer> renderer) : renderer_(std::move(renderer)) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Render(Scene& scene) { renderer_->RenderScene(scene, Camera::screenSize()); }

const RenderStats& RenderSystem::stats() const { return renderer_->stats(); }

}  // namespace engine

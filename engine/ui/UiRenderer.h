// UiRenderer: draws the canvases with the GL renderer, in Scene::Render
// after the 3D picture (windowed only). World canvases are drawn through the
// main camera and hidden by nearer geometry; screen canvases go over
// everything, lowest sortingOrder first. Inside a canvas, elements draw in
// hierarchy order (children over their parents, later siblings over earlier
// ones): images (cut to their fill) and texts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class GameObject;

class Canvas;
class Transform;
class UiSystem;

class UiRenderer : public SceneSystem {
 public:
  UiRenderer(std::shared_ptr<GlRenderer> renderer, UiSystem& layout);
  void Render(Scene& scene) override;

  // What the last frame drew of the interface, in window pixels (y down).
  struct DrawnElement {
    std::string object;
    std::string text;     // empty for images
    Vec4 rect{0.0f};      // x0, y0, x1, y1
    bool worldSpace = false;
    bool onTop = false;   // world panels drawn over the scene
  };
  const std::vector<DrawnElement>& drawn() const { return drawn_; }

 private:
  void DrawCanvas(Canvas& canvas, const Mat4& mvp, bool depthTest);
  void DrawTree(Transform& node, float alpha);
  void Emit(const std::vector<UiDrawVertex>& triangles, const TexturePtr& texture);
  void Flush();

  std::shared_ptr<GlRenderer> renderer_;
  UiSystem& layout_;
  std::vector<UiDrawVertex> pending_;
  TexturePtr pendingTexture_;
  Mat4 mvp_{1.0f};
  bool depthTest_ = false;
  bool worldSpace_ = false;
  void Record(const GameObject& object, const std::string& text, const std::vector<UiDrawVertex>& triangles);
  std::vector<DrawnElement> drawn_;
};

}  // namespace engine

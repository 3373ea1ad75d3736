// Inspector: the developer window (F1), drawn with Dear ImGui over the game:
// the scene tree, and for the selected object its transform and every
// registered field of its components, read live each frame. Numbers, flags
// and texts can be edited in place; the frame rate and draw calls show on
// top.
#pragma once
#include "engine/render/RenderStats.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class Scene;

class Inspector {
 public:
  Inspector(SDL_Window* window, void* glContext);
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  // Returns true when the inspector takes the event (the game should not
  // see it: typing in a field, dragging the window).
  bool ProcessEvent(const SDL_Event& event);
  void Toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }

  // Draws over the finished frame, before the swap.
  void Draw(Scene& scene, const RenderStats& stats, float frameSeconds);

 private:
  void DrawTree(GameObject& object);
  void DrawSelection();

  bool visible_ = false;
  Ref<GameObject> selected_;
};

}  // namespace engine

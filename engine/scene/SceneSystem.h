// A SceneSystem is an engine service living in a scene (physics, routines,
// tweens, input, rendering). The scene calls it at its phases of the frame and
// tells it when components stop being active or die, so that no system keeps
// working for a dead or inactive component.
#pragma once

namespace engine {

class Scene;
class Component;
class GameObject;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;

  virtual void PollInput(Scene&) {}                  // frame phase 1
  virtual void BeforeFixedStep(Scene&) {}            // phase 3, before FixedUpdate
  virtual void FixedStep(Scene&, float /*dt*/) {}    // phase 3, after FixedUpdate
  virtual void ResumeRoutines(Scene&) {}             // phase 5
  virtual void AdvanceTweens(Scene&) {}              // phase 6
  virtual void Render(Scene&) {}                     // Scene::Render, after the frame; windowed only

  // The component's object left the active hierarchy (its routines end).
  virtual void ComponentDeactivated(Component&) {}
  // The component is about to be deleted.
  virtual void ComponentDestroyed(Component&) {}
};

}  // namespace engine

// ParticleSimulation: steps every particle effect of a scene in the physics
// steps (after the physics world) and delivers their collision reports. A
// ParticleSystem joins it when it is created; see ParticleSystem.h for the
// order of a step.
#pragma once
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class ParticleSimulation : public SceneSystem {
 public:
  void Add(ParticleSystem& system);
  void FixedStep(Scene& scene, float dt) override;
  void ComponentDestroyed(Component& component) override;

  // Effects that are alive, in creation order (the renderer draws these).
  std::vector<ParticleSystem*> Systems() const;

 private:
  void DeliverCollisions(ParticleSystem& system);
  std::vector<Ref<ParticleSystem>> systems_;
  // Scratch of a step, kept so that a step allocates nothing once warm
  // (report handlers never step the simulation again).
  std::vector<Ref<ParticleSystem>> stepped_;
  std::vector<Ref<GameObject>> hit_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace engine

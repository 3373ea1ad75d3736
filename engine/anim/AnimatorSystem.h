// AnimatorSystem: advances every enabled Animator once per frame, in
// creation order, after the updates (phase 6, next to the tweens), so that
// flags set in Update show in the same frame's pose and events.
#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Animator;

class AnimatorSystem : public SceneSystem {
 public:
  void AdvanceTweens(Scene& scene) override;
  void Enlist(Animator& animator);
  void Withdraw(Animator& animator);

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animator>> snapshot_;  // kept so that a frame allocates nothing
};

}  // namespace engine

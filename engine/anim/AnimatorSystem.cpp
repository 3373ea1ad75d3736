/*
 * Keeps one reference per enlisted animator, sorted by serial, and advances the active ones from a
 * copy of the list, so Enlist and Withdraw may run during an Advance.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

namespace engine {

void AnimatorSystem::Enlist(Animator& animator) {
  for (auto& r : animators_)
    if (r.Get() == &animator) return;
  animators_.emplace_back(&animator);
  // Null references count as serial 0 and sort to the front.
  std::sort(animators_.begin(), animators_.end(), [](const Ref<Animator>& a, const Ref<Animator>& b) {
    return (a ? a->serial() : 0) < (b ? b->serial() : 0);
  });
}

void AnimatorSystem::Withdraw(Animator& animator) {
  // References that have gone null are dropped here too.
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.Get() == &animator || !r; });
}

void AnimatorSystem::AdvanceTweens(Scene& scene) {
  const float dt = scene.clock().deltaTime();
  // A snapshot: events may create, disable or destroy animators.
  snapshot_.assign(animators_.begin(), animators_.end());
  for (auto& ref : snapshot_)
    if (Animator* a = ref.Get(); a && a->isActiveAndEnabled() && !a->destroyed()) a->Advance(dt);
  snapshot_.clear();
}

}  // namespace engine

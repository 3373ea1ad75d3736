/*
 * Reaches the scene and transform through the owning object, and reports enable changes to the
 * scene.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again does not notify the scene.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  owner_->scene().ComponentEnabledChanged(*this);
}

}  // namespace engine

#include "engine/ui/Billboard.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Billboard::LateUpdate() { Face(); }

void Billboard::Face() {
  // The camera's own rotation: the panel lies parallel to the screen, upright.
  if (Camera* camera = Camera::main(scene())) transform().SetRotation(camera->transform().rotation());
}

BOTFORGE_REGISTER_COMPONENT(Billboard, Field("onTop", &Billboard::onTop));

}  // namespace engine

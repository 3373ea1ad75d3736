#include "engine/ui/Billboard.h"

#include <cstring>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Billboard::LateUpdate() { Face(); }

void Billboard::Face() {
  // The camera's own rotation: the panel lies parallel to the screen, upright.
  Camera* camera = Camera::main(scene());
  if (!camera) return;
  const Quat eye = camera->transform().rotation();
  // Bit for bit: the turn is worked out from these alone.
  if (std::memcmp(&eye, &facedRotation_, sizeof eye) == 0 && transform().version() == facedVersion_) return;
  transform().SetRotation(eye);
  facedRotation_ = eye;
  facedVersion_ = transform().version();
}

BOTFORGE_REGISTER_COMPONENT(Billboard, Field("onTop", &Billboard::onTop));

}  // namespace engine

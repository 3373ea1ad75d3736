// Keeps a machine's display upright and turned toward the camera in the
// horizontal plane.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class IngotMachineCanvas : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _camera;

  void Update() override;

  // Heading in degrees that turns the display's back to a camera dx, dz away.
  static float FacingAngle(float dx, float dz);
};

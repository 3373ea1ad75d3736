/*
 * Each frame, recomputes the display's heading from the camera's position and leaves the rotation
 * alone when there is no camera.
 */
#include "game/production/IngotMachineCanvas.h"

#include <cmath>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Euler.h"

BOTFORGE_REGISTER_COMPONENT(IngotMachineCanvas, engine::Field("_camera", &IngotMachineCanvas::_camera));

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kHalfTurn = 180.0f;
}  // namespace

// Heading 0 lies along +z, hence dx first: dx 1, dz 0 gives 90 + 180 = 270.
float IngotMachineCanvas::FacingAngle(float dx, float dz) { return std::atan2(dx, dz) * kDegreesPerRadian + kHalfTurn; }

void IngotMachineCanvas::Update() {
  engine::GameObject* camera = _camera.Get();
  if (!camera) return;
  const engine::Vec3 from = transform().position();
  const engine::Vec3 to = camera->transform().position();
  transform().SetRotation(engine::EulerToQuat({0.0f, FacingAngle(to.x - from.x, to.z - from.z), 0.0f}));
}

// Billboard: turns its object to face the main camera every frame (after the
// updates, so it follows the camera's last move), keeping the labels over
// machines and stockpiles readable from any view. With onTop, a world canvas
// on the object is drawn over the scene instead of hidden by what stands in
// front of it (the ore piled on a stockpile, a machine's roof).
#pragma once
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Billboard : public Component {
 public:
  // Authored.
  bool onTop = true;

  void LateUpdate() override;
  // Faces the scene's main camera now (also before the first frame).
  void Face();

 private:
  // The rotation it last turned to and its transform's version after: while
  // neither changed (the camera follows the player without turning), turning
  // again would give the rotation it has.
  Quat facedRotation_{0.0f, 0.0f, 0.0f, 0.0f};  // none before the first turn
  uint64_t facedVersion_ = 0;
};

}  // namespace engine

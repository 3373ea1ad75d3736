// InputVisualizer: a diagnostic companion of the touch input on a camera's
// object. While the finger is down it draws the steering direction as a red
// line over the rendered picture: from the finger, half the direction long.
// The line is drawn into the 0..1 overlay, each pixel point divided by the
// screen size, so it starts under the finger.
#pragma once
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"
#include "game/core/IInput.h"

class InputVisualizer : public engine::Component {
 public:
  bool isHold = false;
  MaterialAsset lineMat;

  // Draws the line (the camera calls this after it has rendered).
  void OnPostRender();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  IInput* input() const { return dynamic_cast<IInput*>(input_.Get()); }
  void HandleOnDown() { isHold = true; }
  void HandleOnHold() { isHold = true; }
  void HandleOnRelease() { isHold = false; }

  engine::Ref<engine::Component> input_;
  engine::Ref<engine::Camera> camera_;
};

// The counter over a machine input area ("3/20"); its marker grows while the
// player stands on the area.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class DropArea;

class DropAreainCanvas : public engine::Component {
 public:
  engine::Ref<engine::Text> _countText;
  engine::Ref<DropArea> _dropArea;
  engine::Ref<engine::Image> _image;
  engine::Vec3 _startScale{1.0f};
  engine::Vec3 _stopScale{1.0f};

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// The counter over an output stockpile ("3/5"): the limit is the smelting
// machine's output limit when the stockpile belongs to one, else its own.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CollectArea;
class MachineManager;

class DropAreaOutCanvas : public engine::Component {
 public:
  engine::Ref<engine::Text> _countText;
  engine::Ref<CollectArea> _dropAreaOut;
  engine::Ref<engine::Image> _image;
  engine::Ref<MachineManager> _machineManager;
  engine::Vec3 _startScale{1.0f};
  engine::Vec3 _stopScale{1.0f};

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

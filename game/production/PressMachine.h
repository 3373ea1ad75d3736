// The furnace's last stage: two press parts stamp the product one after the
// other, it gets its finished materials and goes onto the output stockpile.
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class CollectArea;

class PressMachine : public engine::Component {
 public:
  engine::Ref<CollectArea> _collectArea;  // the output stockpile
  engine::Ref<engine::GameObject> _pres1;
  engine::Ref<engine::GameObject> _pres2;
  std::vector<engine::MaterialPtr> _materials;  // the finished look
  engine::Vec3 _startPosition1{0.0f};
  engine::Vec3 _startPosition2{0.0f};
  engine::Ref<engine::GameObject> _endPosition1;
  engine::Ref<engine::GameObject> _endPosition2;
  engine::Ref<engine::GameObject> _particalEfect;

  void Press(float time, engine::GameObject& _iron, engine::GameObject& _machineDropPoint);

  void Start() override;

 private:
  void SecondStroke(float time, engine::GameObject& iron, engine::GameObject& dropPoint);
  void Release(float time, engine::GameObject& iron, engine::GameObject& dropPoint);
};

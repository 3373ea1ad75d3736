// TutorialArrowAnim: moves a pointer arrow back and forth between two points
// for as long as it exists, time seconds per leg. Each leg reads its point
// when it begins, so a point that moves is followed.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class TutorialArrowAnim : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _startPoint;
  engine::Ref<engine::GameObject> _endPoint;
  float time = 0.0f;

  void Start() override;

 private:
  // One leg toward the end point (or back to the start); the next begins when it lands.
  void Leg(bool towardEnd);
};

// HealthBar: a small bar over a soldier or a defender that shows what health
// it has left. Hidden while the unit is unhurt; each hit shows it, and it
// fades away once the unit has gone unhit for a while.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/combat/AIManager.h"

class HealthBar : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Image> bar;          // a Filled image: the share of health left
  engine::Ref<engine::Image> back;         // its background
  engine::Ref<engine::GameObject> panel;   // the bar's canvas, shown while it is hurt
  float showSeconds = 2.0f;                // unhit this long, it starts to fade
  float fadeSeconds = 0.6f;

  void Start() override;
  void LateUpdate() override;
  bool shown() const { return shownFor_ >= 0.0f; }

 private:
  void Show(float alpha);
  void Hide();

  engine::Ref<AIManager> unit_;
  float full_ = 0.0f;
  float last_ = 0.0f;
  float shownFor_ = -1.0f;
  engine::Vec4 barColor_{1.0f}, backColor_{1.0f};
};

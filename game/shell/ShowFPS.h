// ShowFPS: shows the frame rate in a UI text, sampled once per refresh
// seconds from the engine's smoothed frame time; the text is rewritten every
// frame from display, whose {0} stands for the rate.
#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

class ShowFPS : public engine::Component {
 public:
  float timer = 0.0f;
  float refresh = 0.0f;
  float avgframeRate = 0.0f;
  std::string display = "{0} FPS";
  engine::Ref<engine::Text> m_text;

  void Update() override;

  // display with every {0} replaced by the rate (a whole rate shows no decimals).
  static std::string Format(const std::string& display, float rate);
};

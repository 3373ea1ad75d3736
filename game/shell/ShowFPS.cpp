#include "game/shell/ShowFPS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(ShowFPS, engine::Field("timer", &ShowFPS::timer),
                            engine::Field("refresh", &ShowFPS::refresh),
                            engine::Field("avgframeRate", &ShowFPS::avgframeRate),
                            engine::Field("display", &ShowFPS::display), engine::Field("m_text", &ShowFPS::m_text));

void ShowFPS::Update() {
  const float d = scene().clock().smoothDeltaTime();
  if (timer <= 0.0f)
    timer = refresh;
  else
    timer -= d;
  // With a frame time of zero (a paused game) there is no rate to sample; the
  // last one stays. The small allowance keeps a frame time stored a hair above
  // 1/60 (as the float nearest to it is) reading 60, not 59.
  // The cap keeps the rate a float while a paused game's smoothed time fades toward zero.
  if (timer <= 0.0f && d > 0.0f) avgframeRate = static_cast<float>(std::min(std::trunc(1.0 / d + 1e-3), 1e9));
  if (engine::Text* text = m_text.Get()) text->SetText(Format(display, avgframeRate));
}

std::string ShowFPS::Format(const std::string& display, float rate) {
  char number[32];
  if (rate == std::trunc(rate) && std::fabs(rate) < 1e15f)
    std::snprintf(number, sizeof number, "%.0f", static_cast<double>(rate));
  else
    std::snprintf(number, sizeof number, "%g", static_cast<double>(rate));
  std::string out;
  out.reserve(display.size() + 8);
  for (size_t i = 0; i < display.size();) {
    if (display.compare(i, 3, "{0}") == 0) {
      out += number;
      i += 3;
    } else {
      out += display[i++];
    }
  }
  return out;
}

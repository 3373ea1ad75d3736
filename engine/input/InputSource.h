// InputSource: where raw input comes from (SDL's events in a window, a
// script headless, a list built by a test). The input system asks it once per
// frame for the events that happened up to that moment.
#pragma once
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends, in order, the events up to unscaledTime (real seconds since the
  // scene's first frame).
  virtual void Pump(double unscaledTime, std::vector<InputEvent>& out) = 0;
};

}  // namespace engine

// SdlInputSource: input from SDL's event queue in a window. The window's
// event loop hands every SDL event to Push (it ignores the ones that are not
// input); the input system takes them at its next poll. Touch positions
// (SDL gives them as fractions of the window) and mouse positions (pixels, y
// down) both become pixels with y up, using the window size set here.
// SDL's mouse events that mirror touches, and touch events that mirror the
// mouse, are dropped, so a finger is never seen twice. Game controllers are
// opened when SDL reports them (in a window, the source brings up SDL's
// controller subsystem); their left stick feeds the stick.
#pragma once
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/math/Math.h"

union SDL_Event;

namespace engine {

class SdlInputSource : public InputSource {
 public:
  SdlInputSource();
  ~SdlInputSource() override;

  void SetWindowSize(const Vec2& pixels) { windowSize_ = pixels; }
  // Returns true when the event was input (and taken).
  bool Push(const SDL_Event& event);

  void Pump(double unscaledTime, std::vector<InputEvent>& out) override;

 private:
  void Queue(InputEvent::Type type, int id, Vec2 position);
  Vec2 FromWindowPixels(float x, float y) const;
  Vec2 FromTouchFractions(float x, float y) const;
  void OpenController(int deviceIndex);

  std::vector<InputEvent> queued_;
  std::vector<void*> controllers_;
  Vec2 windowSize_{720.0f, 1280.0f};
  Vec2 stick_{0.0f};
  bool gamepads_ = false;  // this source brought up SDL's controller subsystem
};

}  // namespace engine

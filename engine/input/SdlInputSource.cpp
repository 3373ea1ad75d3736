/*
 * Turns SDL events into engine input events. Push converts one SDL event and appends the result to
 * a queue; Pump hands over the whole queue and ignores the time, so an event must be pushed before
 * the pump of the frame that should see it. Push returns true for the event types it handles, even
 * when it drops the particular event. Positions come out in pixels with y up, based on the window
 * size held at the moment of the push.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// The range arithmetic relies on both enums listing these keys consecutively. Keys without a
// counterpart give Key::None, which Push drops.
Key FromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  // SDL places 0 after 9 while Key places Digit0 before Digit1, so 0 is left to the switch below.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    default: return Key::None;
  }
}

// SDL numbers the middle button before the right one, so the values cannot simply be shifted.
// Other buttons give -1 and are not queued.
int FromMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// The raw range is lopsided: -32768 / 32767 falls just below -1, which the clamp corrects.
float StickAxis(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlInputSource::SdlInputSource() {
  // In a window, game controllers report themselves once their subsystem is
  // up (SDL counts the inits); a pad is optional, so failure is no error.
  if (SDL_WasInit(SDL_INIT_VIDEO)) gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInputSource::~SdlInputSource() {
  // The controllers are closed while their subsystem is still running.
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  // Quits only if this object's own init succeeded, which keeps SDL's count balanced for other
  // users.
  if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL counts y down from the top: in a window 1280 high, y 100 becomes 1180.
Vec2 SdlInputSource::FromWindowPixels(float x, float y) const { return {x, windowSize_.y - y}; }

// Touches arrive as fractions of the window, from the top left: at height 1280, y 0.25 becomes
// 0.75 * 1280 = 960.
Vec2 SdlInputSource::FromTouchFractions(float x, float y) const {
  return {x * windowSize_.x, (1.0f - y) * windowSize_.y};
}

void SdlInputSource::Queue(InputEvent::Type type, int id, Vec2 position) {
  InputEvent e;
  e.type = type;
  e.id = id;
  e.position = position;
  queued_.push_back(e);
}

void SdlInputSource::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A controller that fails to open is passed over. Opened ones are kept until the destructor, and
  // SDL sends axis events for opened controllers.
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

bool SdlInputSource::Push(const SDL_Event& event) {
  using T = InputEvent::Type;
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL can report one action as both mouse and touch. Dropping the copy here, and its
      // counterpart in the mouse cases, keeps a click from also counting as a finger.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, seen as a finger
      T type = event.type == SDL_FINGERDOWN ? T::TouchDown : event.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove;
      Queue(type, static_cast<int>(event.tfinger.fingerId), FromTouchFractions(event.tfinger.x, event.tfinger.y));
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;  // a finger, seen as the mouse
      int button = FromMouseButton(event.button.button);
      if (button < 0) return true;
      Queue(event.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp, button,
            FromWindowPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      Queue(T::MouseMove, 0, FromWindowPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats sent while a key is held are not new presses, so they are dropped but still
      // reported as handled.
      if (event.key.repeat) return true;
      Key key = FromScancode(event.key.keysym.scancode);
      if (key == Key::None) return true;
      InputEvent e;
      e.type = event.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      e.key = key;
      queued_.push_back(e);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For this event SDL passes a device index, which is what opening needs, and not an instance
      // id.
      OpenController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // An SDL event carries one axis, so stick_ keeps the other. With x at 0.5, a raw y of -32767
      // queues (0.5, 1).
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = StickAxis(event.caxis.value);
      else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -StickAxis(event.caxis.value);  // SDL's y is down
      else return true;
      Queue(T::StickMove, 0, stick_);
      return true;
    default:
      return false;
  }
}

void SdlInputSource::Pump(double /*unscaledTime*/, std::vector<InputEvent>& out) {
  out.insert(out.end(), queued_.begin(), queued_.end());
  // Emptied after the copy, so an event is delivered once.
  queued_.clear();
}

}  // namespace engine

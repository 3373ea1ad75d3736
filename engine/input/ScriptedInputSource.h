// ScriptedInputSource: input from a timed script, so headless runs and tests
// drive the real input path. Built in code or read from a file in the format
// of docs/input-script.md:
//
//   0.10  touch down 0 360 300
//   0.20  touch move 0 560 300 over 1.0
//   1.50  touch up 0
//   2.00  key tap K
//
// Timed moves ("over S") glide linearly from the previous position, one
// move per frame, and end exactly on the target point.
#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace engine {

struct InputScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedInputSource : public InputSource {
 public:
  ScriptedInputSource() = default;

  // Throws InputScriptError naming the file and line ("walk.txt:3: ...").
  static ScriptedInputSource FromFile(const std::filesystem::path& path);
  // name is used in messages in place of a file name.
  static ScriptedInputSource FromText(const std::string& text, const std::string& name = "input");

  // Events at a time (seconds since the first frame). Entries may be added
  // in any order; equal times keep the order they were added in.
  ScriptedInputSource& At(double time, const InputEvent& event);
  ScriptedInputSource& TouchDown(double time, int finger, Vec2 position);
  ScriptedInputSource& TouchMove(double time, int finger, Vec2 position, double over = 0.0);
  ScriptedInputSource& TouchUp(double time, int finger);
  ScriptedInputSource& TouchCancel(double time, int finger);
  ScriptedInputSource& MouseDown(double time, Vec2 position, int button = 0);
  ScriptedInputSource& MouseMove(double time, Vec2 position, double over = 0.0);
  ScriptedInputSource& MouseUp(double time, int button = 0);
  ScriptedInputSource& KeyDown(double time, Key key);
  ScriptedInputSource& KeyUp(double time, Key key);
  ScriptedInputSource& Stick(double time, Vec2 value);

  void Pump(double unscaledTime, std::vector<InputEvent>& out) override;
  bool finished() const;  // every entry delivered

 private:
  struct Entry {
    double time = 0.0;
    double over = 0.0;  // > 0: a glide toward event.position
    InputEvent event;
    uint64_t order = 0;
  };
  struct Glide {
    InputEvent event;
    Vec2 from{0.0f};
    double start = 0.0, duration = 0.0;
  };
  // Where each finger / the mouse was last sent, for glides and releases.
  struct Pointer {
    int finger = -1;  // -1: the mouse
    Vec2 position{0.0f};
  };

  ScriptedInputSource& Add(double time, const InputEvent& event, double over);
  void Deliver(const Entry& entry, std::vector<InputEvent>& out);
  void AdvanceGlides(double now, std::vector<InputEvent>& out, bool finishOnly);
  Vec2& PointerPosition(int finger);
  void DropGlides(int finger);

  std::vector<Entry> entries_;
  size_t next_ = 0;
  bool sorted_ = true;
  uint64_t order_ = 0;
  std::vector<Glide> glides_;
  std::vector<Pointer> pointers_;
};

}  // namespace engine

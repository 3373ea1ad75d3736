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
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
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

  // A script is a regular file of at most this size.
  static constexpr uintmax_t kMaxFileBytes = 64u << 20;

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
    int pointer = -1;  // finger, or -1 for the mouse
    double end() const { return start + duration; }
  };

  ScriptedInputSource& Add(double time, const InputEvent& event, double over);
  void Deliver(const Entry& entry, std::vector<InputEvent>& out);
  // Every glide one step on to `now` (ending those that reach it).
  void AdvanceGlides(double now, std::vector<InputEvent>& out);
  // Only the glides that have ended by `time`, in the order they end.
  void FinishGlides(double time, std::vector<InputEvent>& out);
  void SendGlide(const Glide& glide, double fraction, std::vector<InputEvent>& out);
  void EndGlide(uint64_t id);
  Vec2& PointerPosition(int pointer);
  void DropGlide(int pointer);

  std::vector<Entry> entries_;
  size_t next_ = 0;
  bool sorted_ = true;
  uint64_t order_ = 0;
  // Glides by start order, and indexes to them: a script may hold thousands
  // of fingers, so nothing here is a search through all of them.
  uint64_t nextGlide_ = 0;
  std::map<uint64_t, Glide> glides_;
  std::unordered_map<int, uint64_t> glideOf_;    // pointer -> its glide
  std::set<std::pair<double, uint64_t>> ends_;   // (end time, glide)
  // Where each finger (or the mouse, -1) was last sent, for glides and releases.
  std::unordered_map<int, Vec2> pointers_;
};

}  // namespace engine

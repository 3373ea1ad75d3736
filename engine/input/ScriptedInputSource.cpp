/*
 * Turns a timed script into input events. Text is parsed line by line into the same builder calls
 * that code can make, and these append entries. Pump sends the entries that are due in time order
 * and turns timed moves into glides, which yield interpolated moves on successive pumps. Glides
 * are stored by id, with one index by pointer and one by end time, and all three must change
 * together. The position last sent for a pointer supplies the start of a glide and the point of a
 * release.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/io/BoundedFile.h"
#include "engine/io/WorkCounter.h"

namespace engine {

using Type = InputEvent::Type;

namespace {

// Reads the words of one script line, with messages that name the line.
class LineReader {
 public:
  LineReader(std::vector<std::string> words, std::string where) : words_(std::move(words)), where_(std::move(where)) {}

  bool done() const { return next_ >= words_.size(); }
  // Fail throws, so the index below is in range whenever it is reached.
  const std::string& Word(const char* what) {
    if (done()) Fail(std::string("missing ") + what);
    return words_[next_++];
  }
  // Takes the word only on a match. A misspelled "ovr" stays in place and is reported by End as
  // unexpected.
  bool Accept(const char* word) {
    if (!done() && words_[next_] == word) {
      ++next_;
      return true;
    }
    return false;
  }
  double Number(const char* what) {
    const std::string& w = Word(what);
    size_t used = 0;
    double v = 0.0;
    try {
      v = std::stod(w, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // The whole word must be consumed: for "1.5x" stod stops after 3 of 4 characters, so it is
    // refused. The finite test is needed because stod accepts "inf" and "nan".
    if (used != w.size() || !std::isfinite(v)) Fail(std::string(what) + ": \"" + w + "\" is not a number");
    return v;
  }
  int Finger() {
    double v = Number("finger");
    // Checked before the cast, so the value is sure to fit an int. The largest finger id is
    // 1000000.
    if (v < 0 || v != std::floor(v) || v > 1e6) Fail("finger: expected a whole number from 0");
    return static_cast<int>(v);
  }
  Vec2 Point(const char* what) {
    double x = Number(what);
    double y = Number(what);
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  double Over() {
    if (!Accept("over")) return 0.0;
    double s = Number("seconds after \"over\"");
    if (s < 0) Fail("\"over\" needs seconds of 0 or more");
    return s;
  }
  int Button() {
    // The button may be left out and then means left.
    if (done()) return 0;
    const std::string& w = Word("button");
    if (w == "left") return 0;
    if (w == "right") return 1;
    if (w == "middle") return 2;
    Fail("unknown button \"" + w + "\" (left, right, middle)");
  }
  Key KeyName() {
    const std::string& w = Word("key");
    auto key = KeyFromName(w);
    if (!key) Fail("unknown key \"" + w + "\"");
    return *key;
  }
  void End() {
    if (!done()) Fail("unexpected \"" + words_[next_] + "\"");
  }
  [[noreturn]] void Fail(const std::string& message) const { throw InputScriptError(where_ + ": " + message); }

 private:
  std::vector<std::string> words_;
  std::string where_;
  size_t next_ = 0;
};

std::vector<std::string> Split(const std::string& line) {
  // Without a '#', find returns npos and substr keeps the whole line. A '#' starts a comment even
  // in the middle of a word.
  std::string text = line.substr(0, line.find('#'));
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void ParseLine(ScriptedInputSource& script, LineReader& r) {
  double t = r.Number("time");
  if (t < 0) r.Fail("time must be 0 or more");
  const std::string device = r.Word("device (touch, mouse, key, stick)");
  if (device == "touch") {
    const std::string action = r.Word("touch action (down, move, up, cancel)");
    if (action == "down") {
      // Read in its own statement, because C++ does not fix the order in which arguments are
      // evaluated, and both reads take words from the same line.
      int f = r.Finger();
      script.TouchDown(t, f, r.Point("position"));
    } else if (action == "move") {
      int f = r.Finger();
      Vec2 p = r.Point("position");
      script.TouchMove(t, f, p, r.Over());
    } else if (action == "up") {
      script.TouchUp(t, r.Finger());
    } else if (action == "cancel") {
      script.TouchCancel(t, r.Finger());
    } else {
      r.Fail("unknown touch action \"" + action + "\" (down, move, up, cancel)");
    }
  } else if (device == "mouse") {
    const std::string action = r.Word("mouse action (down, move, up)");
    if (action == "down") {
      Vec2 p = r.Point("position");
      script.MouseDown(t, p, r.Button());
    } else if (action == "move") {
      Vec2 p = r.Point("position");
      script.MouseMove(t, p, r.Over());
    } else if (action == "up") {
      script.MouseUp(t, r.Button());
    } else {
      r.Fail("unknown mouse action \"" + action + "\" (down, move, up)");
    }
  } else if (device == "key") {
    const std::string action = r.Word("key action (down, up, tap)");
    if (action != "down" && action != "up" && action != "tap")
      r.Fail("unknown key action \"" + action + "\" (down, up, tap)");
    Key key = r.KeyName();
    // A tap passes both tests and adds a down and an up at the same time. Equal times keep their
    // order, so the down goes out first, and InputState spreads the pair over two frames.
    if (action != "up") script.KeyDown(t, key);
    if (action != "down") script.KeyUp(t, key);
  } else if (device == "stick") {
    Vec2 v = r.Point("stick value");
    if (std::abs(v.x) > 1.0f || std::abs(v.y) > 1.0f) r.Fail("stick values run from -1 to 1");
    script.Stick(t, v);
  } else {
    r.Fail("unknown device \"" + device + "\" (touch, mouse, key, stick)");
  }
  // Leftover words are an error. The entry has been added by then, but the exception discards the
  // script being built.
  r.End();
}

}  // namespace

ScriptedInputSource ScriptedInputSource::FromText(const std::string& text, const std::string& name) {
  ScriptedInputSource script;
  std::istringstream in(text);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so the number in a message matches the line in the file.
    ++lineNumber;
    auto words = Split(line);
    if (words.empty()) continue;
    LineReader reader(std::move(words), name + ":" + std::to_string(lineNumber));
    ParseLine(script, reader);
  }
  return script;
}

ScriptedInputSource ScriptedInputSource::FromFile(const std::filesystem::path& path) {
  std::string text, error;
  if (!BoundedFile::Read(path, kMaxFileBytes, text, error)) {
    if (error == "cannot read the file") error = "cannot open the input script";
    throw InputScriptError(path.string() + ": " + error);
  }
  return FromText(text, path.string());
}

ScriptedInputSource& ScriptedInputSource::Add(double time, const InputEvent& event, double over) {
  // A script written in time order never clears the flag and so is never sorted.
  if (!entries_.empty() && time < entries_.back().time) sorted_ = false;
  entries_.push_back({time, over, event, order_++});
  return *this;
}

ScriptedInputSource& ScriptedInputSource::At(double time, const InputEvent& event) { return Add(time, event, 0.0); }

ScriptedInputSource& ScriptedInputSource::TouchDown(double time, int finger, Vec2 position) {
  return Add(time, {Type::TouchDown, finger, Key::None, position}, 0.0);
}
ScriptedInputSource& ScriptedInputSource::TouchMove(double time, int finger, Vec2 position, double over) {
  return Add(time, {Type::TouchMove, finger, Key::None, position}, over);
}
ScriptedInputSource& ScriptedInputSource::TouchUp(double time, int finger) {
  // The release has no position of its own; Deliver fills in the finger's last one.
  return Add(time, {Type::TouchUp, finger, Key::None, {}}, 0.0);
}
ScriptedInputSource& ScriptedInputSource::TouchCancel(double time, int finger) {
  return Add(time, {Type::TouchCancel, finger, Key::None, {}}, 0.0);
}
ScriptedInputSource& ScriptedInputSource::MouseDown(double time, Vec2 position, int button) {
  return Add(time, {Type::MouseDown, button, Key::None, position}, 0.0);
}
ScriptedInputSource& ScriptedInputSource::MouseMove(double time, Vec2 position, double over) {
  return Add(time, {Type::MouseMove, 0, Key::None, position}, over);
}
ScriptedInputSource& ScriptedInputSource::MouseUp(double time, int button) {
  return Add(time, {Type::MouseUp, button, Key::None, {}}, 0.0);
}
ScriptedInputSource& ScriptedInputSource::KeyDown(double time, Key key) {
  return Add(time, {Type::KeyDown, 0, key, {}}, 0.0);
}
ScriptedInputSource& ScriptedInputSource::KeyUp(double time, Key key) {
  return Add(time, {Type::KeyUp, 0, key, {}}, 0.0);
}
ScriptedInputSource& ScriptedInputSource::Stick(double time, Vec2 value) {
  return Add(time, {Type::StickMove, 0, Key::None, value}, 0.0);
}

// A glide can outlast the final entry, so both conditions are needed.
bool ScriptedInputSource::finished() const { return next_ >= entries_.size() && glides_.empty(); }

// Creates an entry for a pointer not seen before, so the reference is valid for reading and
// writing alike.
Vec2& ScriptedInputSource::PointerPosition(int pointer) { return pointers_[pointer]; }

void ScriptedInputSource::EndGlide(uint64_t id) {
  auto it = glides_.find(id);
  if (it == glides_.end()) return;
  // The key is computed from the glide itself, so the glide has to be erased last. An id that is
  // already gone was handled above.
  ends_.erase({it->second.end(), id});
  glideOf_.erase(it->second.pointer);
  glides_.erase(it);
}

void ScriptedInputSource::DropGlide(int pointer) {
  if (auto it = glideOf_.find(pointer); it != glideOf_.end()) EndGlide(it->second);
}

void ScriptedInputSource::Deliver(const Entry& entry, std::vector<InputEvent>& out) {
  WorkCounter::Add();
  InputEvent e = entry.event;
  const bool mouse = e.type == Type::MouseDown || e.type == Type::MouseUp || e.type == Type::MouseMove;
  // Fingers in script text start at 0, so -1 cannot clash with one. For keys and the stick the
  // value is computed but not used.
  const int pointer = mouse ? -1 : e.id;
  switch (e.type) {
    case Type::TouchDown:
    case Type::MouseDown:
      DropGlide(pointer);
      PointerPosition(pointer) = e.position;
      break;
    case Type::TouchMove:
    case Type::MouseMove:
      // A new move replaces the pointer's running glide and sets out from the position last sent.
      DropGlide(pointer);
      if (entry.over > 0.0) {
        const uint64_t id = nextGlide_++;
        // The start is the entry's time, not the pump's, so progress does not depend on the frame
        // rate. With a finger at x 360, a move to 560 at 0.20 over 1.0 is half done at 0.70 and
        // sends x 460.
        Glide& glide = glides_[id] = {e, PointerPosition(pointer), entry.time, entry.over, pointer};
        glideOf_[pointer] = id;
        ends_.insert({glide.end(), id});
        return;  // the glide sends the moves
      }
      PointerPosition(pointer) = e.position;
      break;
    case Type::TouchUp:
    case Type::TouchCancel:
    case Type::MouseUp:
      // Lifting ends a glide where it is; the release happens at that point.
      DropGlide(pointer);
      e.position = PointerPosition(pointer);
      break;
    default:
      break;
  }
  out.push_back(e);
}

void ScriptedInputSource::SendGlide(const Glide& glide, double fraction, std::vector<InputEvent>& out) {
  WorkCounter::Add();
  InputEvent e = glide.event;
  e.position = glide.from + (glide.event.position - glide.from) * static_cast<float>(fraction);
  // Remembered at every step, so that a lift or a new move partway continues from the point the
  // reader last saw.
  PointerPosition(glide.pointer) = e.position;
  out.push_back(e);
}

void ScriptedInputSource::FinishGlides(double time, std::vector<InputEvent>& out) {
  while (!ends_.empty() && ends_.begin()->first <= time) {
    // The id is copied because EndGlide erases the set element it comes from. That erasure also
    // moves the loop on to the next end time.
    const uint64_t id = ends_.begin()->second;
    SendGlide(glides_.at(id), 1.0, out);
    EndGlide(id);
  }
}

void ScriptedInputSource::AdvanceGlides(double now, std::vector<InputEvent>& out) {
  // Finished ids are gathered and ended after the loop, since EndGlide erases from the map being
  // walked.
  std::vector<uint64_t> ended;
  for (auto& [id, glide] : glides_) {
    // A pump past the end is clamped to 1, so the glide stops at its target. Only entries with
    // over above 0 become glides, so the duration is not zero.
    double f = std::clamp((now - glide.start) / glide.duration, 0.0, 1.0);
    SendGlide(glide, f, out);
    if (f >= 1.0) ended.push_back(id);
  }
  for (uint64_t id : ended) EndGlide(id);
}

void ScriptedInputSource::Pump(double unscaledTime, std::vector<InputEvent>& out) {
  if (!sorted_) {
    // Sorts only what has not been sent, because next_ counts the delivered entries at the front.
    // An entry added late with a time already past goes out at the next pump. The stable sort
    // keeps equal times in the order they were added.
    std::stable_sort(entries_.begin() + static_cast<std::ptrdiff_t>(next_), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    sorted_ = true;
  }
  // Small tolerance: a script's 0.5 s is frame 30 at 60 fps despite rounding.
  const double now = unscaledTime + 1e-9;
  while (next_ < entries_.size() && entries_[next_].time <= now) {
    // Glides that finish before this entry land first (a glide then a lift).
    FinishGlides(entries_[next_].time, out);
    // Suppose a glide ends at 1.20, a lift is due at 1.50, and pumps come at 1.10 and 1.60. The
    // second pump sends the glide's last move first, so the lift happens at the target and not
    // where the finger was at 1.10.
    Deliver(entries_[next_], out);
    ++next_;
  }
  // Comes after the entries, so a glide begun in this pump sends its first move now, and one
  // dropped by a lift sends nothing more.
  AdvanceGlides(now, out);
}

}  // namespace engine

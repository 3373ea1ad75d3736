// Fuzz target of input scripts: any bytes as a script. A clean script is
// played through the input state frame by frame, then to the end of time; a
// bad one must come back as one InputScriptError, never as a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInputSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ScriptedInputSource script;
  try {
    script = engine::ScriptedInputSource::FromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const engine::InputScriptError& e) {
    (void)e.what();
    return 0;
  }
  engine::InputState state;
  std::vector<engine::InputEvent> events;
  for (int frame = 0; frame <= 600; ++frame) {
    events.clear();
    script.Pump(frame / 60.0, events);
    state.Advance(events);
  }
  events.clear();
  script.Pump(std::numeric_limits<double>::max(), events);
  state.Advance(events);
  state.Advance({});
  return 0;
}

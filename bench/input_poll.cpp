// Frame phase 1 with scripted input: the source hands over the frame's
// events (F fingers gliding), the frame state folds them, and an on-screen
// stick and the floating touch joystick read them. Measured by whole frames
// of a scene that holds nothing else.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/scene/Scene.h"
#include "game/player/JoystickInput.h"

namespace {

void InputFrame(benchmark::State& state) {
  const int fingers = static_cast<int>(state.range(0));
  engine::Scene scene;
  auto source = std::make_unique<engine::ScriptedInputSource>();
  // Glides that never end, so every frame carries a move per finger.
  for (int f = 0; f < fingers; ++f)
    source->TouchDown(0.0, f, {100.0f + 50.0f * f, 200.0f}).TouchMove(0.0, f, {400.0f, 900.0f}, 1e12);
  scene.AddSystem<engine::InputSystem>(std::move(source));
  scene.CreateObject("stick")->AddComponent<engine::VirtualJoystick>();
  scene.CreateObject("touch")->AddComponent<JoystickInput>();
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InputFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

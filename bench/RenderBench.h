// A hidden 720 x 1280 window with a GL 3.3 core context and the game's
// renderers, for the rendering benchmarks (run them under xvfb-run, or with
// SDL_VIDEODRIVER=offscreen).
#pragma once
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace bench {

class GlWindow {
 public:
  GlWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) throw std::runtime_error(SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) throw std::runtime_error(SDL_GetError());
    SDL_GL_SetSwapInterval(0);
    engine::Camera::SetScreenSize({720, 1280});
    renderer = std::make_shared<engine::GlRenderer>();
  }
  ~GlWindow() {
    renderer->Release();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  void Attach(engine::Scene& scene) {
    auto& ui = scene.RequireSystem<engine::UiSystem>();
    ui.SetScreenSize({720, 1280});
    scene.AddSystem<engine::RenderSystem>(renderer);
    scene.AddSystem<engine::UiRenderer>(renderer, ui);
    scene.clock().SetInterpolation(true);
  }
  // One frame as the window runs it (step, then draw between the steps),
  // waiting for the GPU to finish.
  void Frame(engine::Scene& scene) {
    scene.Frame(1.0f / 60.0f);
    scene.Render();
    SDL_GL_SwapWindow(window_);
    glFinish();
  }
  void Report(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    state.counters["instances"] = renderer->stats().instances;
    state.SetLabel(renderer->stats().glRenderer);
  }

  std::shared_ptr<engine::GlRenderer> renderer;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace bench

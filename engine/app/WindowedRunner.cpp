/*
 * Runs the game in a real window. RunWindowed brings up SDL, the OpenGL context and the renderer,
 * then loops: it handles events, polls for scene changes, advances and draws the scene, draws the
 * inspector on top and swaps. WindowSystems gives each scene its input, UI and drawing systems and
 * keeps their sizes in step with the window, while Rumble answers the game's vibration calls.
 * Setup and teardown mirror each other: whatever uses the GL context or SDL has to be gone before
 * those two are shut down.
 */
#include "engine/app/WindowedRunner.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Inspector.h"
#include "engine/audio/AudioDevice.h"
#include "engine/device/Vibration.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/level/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiRenderer.h"
#include "engine/app/FrameReport.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr int kDefaultWidth = 720, kDefaultHeight = 1280;

void NoDisplay(const char* why) {
  std::fprintf(stderr, "botforge: cannot open a window (%s); run with --headless to play without a display\n", why);
}

// The device's one vibration: a haptic device if there is one, else the
// rumble of the first game controller.
class Rumble {
 public:
  // haptic_ stays null unless a device both opens and accepts rumble, and null is what sends Pulse
  // on to the controllers. A device that opens but cannot rumble is closed again at once for that
  // reason.
  Rumble() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return;
    if (SDL_NumHaptics() > 0) {
      haptic_ = SDL_HapticOpen(0);
      if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
      }
    }
  }
  ~Rumble() {
    if (haptic_) SDL_HapticClose(haptic_);
  }
  // A haptic device ends the search even if its play call fails. Otherwise the controllers are
  // tried in order until one accepts.
  void Pulse() {
    if (haptic_) {
      SDL_HapticRumblePlay(haptic_, 0.8f, Vibration::kPulseMilliseconds);
      return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      // SDL finds only controllers that are already open by this id, so pad can be null and the
      // next one is tried. Strength 0xC000 is 49152 out of 65535, three quarters of full power.
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
      if (pad && SDL_GameControllerRumble(pad, 0xC000, 0xC000, Vibration::kPulseMilliseconds) == 0) return;
    }
  }

 private:
  SDL_Haptic* haptic_ = nullptr;
};

// What the window adds to every scene it shows.
class WindowSystems {
 public:
  explicit WindowSystems(std::shared_ptr<GlRenderer> renderer) : renderer_(std::move(renderer)) {}

  // Must run once for each new scene, after size_ is known. The old input_ pointer belonged to the
  // previous scene's input system, so it is dropped before anything else; it stays null for a
  // scripted scene, and the main loop then pushes no events.
  void Attach(Scene& scene) {
    InputSystem& inputSystem = scene.RequireSystem<InputSystem>();
    // A scene that already has a source plays a script (--input FILE); the
    // window's own devices feed every other scene.
    input_ = nullptr;
    if (!inputSystem.source()) {
      auto source = std::make_unique<SdlInputSource>();
      input_ = source.get();
      input_->SetWindowSize(size_);
      inputSystem.SetSource(std::move(source));
    }
    inputSystem.SetScreenSize(size_);
    // Drawn between physics steps, so 50 steps a second look smooth at any rate.
    scene.clock().SetInterpolation(true);
    UiSystem& ui = scene.RequireSystem<UiSystem>();
    ui.SetScreenSize(size_);
    // The renderer is shared by all scenes, so a scene change keeps the GPU resources it holds.
    // The checks keep a scene that already has these systems from getting a second set.
    if (!scene.GetSystem<RenderSystem>()) scene.AddSystem<RenderSystem>(renderer_);
    if (!scene.GetSystem<UiRenderer>()) scene.AddSystem<UiRenderer>(renderer_, ui);
  }

  // The size is remembered even with no scene, because Attach hands it to scenes that come later.
  void Resize(Scene* scene, const Vec2& size) {
    size_ = size;
    Camera::SetScreenSize(size);
    if (input_) input_->SetWindowSize(size);
    if (!scene) return;
    if (auto* input = scene->GetSystem<InputSystem>()) input->SetScreenSize(size);
    if (auto* ui = scene->GetSystem<UiSystem>()) ui->SetScreenSize(size);
  }

  SdlInputSource* input() const { return input_; }
  const Vec2& size() const { return size_; }

 private:
  std::shared_ptr<GlRenderer> renderer_;
  SdlInputSource* input_ = nullptr;  // owned by the current scene's input system
  Vec2 size_{kDefaultWidth, kDefaultHeight};
};

// Needs the GL context current and must run before the swap, after which the back buffer's
// contents are undefined. Returns false if the PNG cannot be written.
bool SaveScreenshot(const std::string& file, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // Rows are packed without padding, as the buffer and the PNG writer expect. With the default
  // alignment of 4, a width of 721 would take 2164 bytes a row instead of 2163 and overrun the
  // buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's first row is the bottom one, PNG's the top one.
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(file.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
}

// Size in pixels, which on a high-density display can exceed the window's size in screen units. It
// is at least 1 by 1, so later code never gets a zero width or height.
Vec2 DrawableSize(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return Vec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
}

}  // namespace

int RunWindowed(const AppOptions& options, SceneManager& scenes) {
  const bool screenshot = !options.screenshotFile.empty();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    NoDisplay(SDL_GetError());
    return 1;
  }
  // With no display SDL falls back to drivers that show nothing; a game
  // running invisibly is worse than saying so (unless asked for by name).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // An empty SDL_VIDEODRIVER counts as not set.
  if (driver && (!asked || !*asked) && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    NoDisplay("no display found");
    SDL_Quit();
    return 1;
  }
  // SDL reads these attributes when the window and context are created, so they have to be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("botforge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                                        kDefaultHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window) {
    NoDisplay(SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    NoDisplay(SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  // Screenshots render as fast as they can; play follows the display.
  SDL_GL_SetSwapInterval(screenshot ? 0 : 1);

  int exitCode = 0;
  {
    // This block bounds the lifetime of everything that needs SDL or the context: the inspector
    // and the haptic device are destroyed at its end, before the shutdown calls below it.
    std::shared_ptr<GlRenderer> renderer;
    try {
      renderer = std::make_shared<GlRenderer>();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "botforge: the GPU cannot draw the game: %s\n", e.what());
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      SDL_Quit();
      return 1;
    }
    if (!screenshot) AudioDevice::Open();
    Rumble rumble;
    // The callback refers to the local rumble, so it must be cleared before the block ends.
    Vibration::SetBackend([&rumble] { rumble.Pulse(); });
    Inspector inspector(window, context);
    // BOTFORGE_INSPECTOR=1 opens it from the start (screenshots of it, say).
    if (const char* open = SDL_getenv("BOTFORGE_INSPECTOR"); open && std::string(open) == "1") inspector.Toggle();

    WindowSystems systems(renderer);
    // The true drawable size goes in before the first Attach, or the start scene would be set up
    // for the default 720 by 1280.
    systems.Resize(nullptr, DrawableSize(window));
    // The start scene was loaded before the hook below existed, so it is attached by hand.
    if (scenes.scene()) systems.Attach(*scenes.scene());
    auto previousHook = scenes.onSceneLoaded;
    // The earlier hook runs first, so an input source it sets is already there when Attach checks
    // for one.
    scenes.onSceneLoaded = [&](Scene& scene) {
      if (previousHook) previousHook(scene);
      systems.Attach(scene);
    };

    std::unique_ptr<FrameReport> report;
    if (!options.frameReportFile.empty()) report = std::make_unique<FrameReport>();
    bool running = true, paused = false, fullscreen = false;
    int frame = 0;
    double runTime = 0.0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        // The rest of the queue is still drained; the check after the event loop then leaves
        // before another frame runs.
        if (event.type == SDL_QUIT) running = false;
        if (event.type == SDL_WINDOWEVENT) {
          // Screenshot runs ignore lost focus, since a window in the background would otherwise
          // stop them from reaching their frame count.
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !screenshot) {
            paused = true;
            AudioDevice::SetPaused(true);
          }
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused) {
            paused = false;
            AudioDevice::SetPaused(false);
          }
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) systems.Resize(scenes.scene(), DrawableSize(window));
        }
        // Repeats are skipped so that holding a key does not flip the mode over and over. These
        // keys are handled before the inspector can claim the event, so they work while it has the
        // keyboard.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
          if (event.key.keysym.sym == SDLK_F11) {
            fullscreen = !fullscreen;
            SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          }
          if (event.key.keysym.sym == SDLK_F1) inspector.Toggle();
        }
        if (inspector.ProcessEvent(event)) continue;
        if (systems.input()) systems.input()->Push(event);
      }
      if (!running) break;
      // With a null event SDL only waits and leaves the event queued for the next poll. Resetting
      // last matters: after a minute away, the first frame would otherwise get a step of 60
      // seconds.
      if (paused) {
        // Nothing moves while the player is away; the clock restarts on return.
        SDL_WaitEventTimeout(nullptr, 100);
        last = SDL_GetPerformanceCounter();
        continue;
      }
      scenes.Poll();
      // Fetched anew after each Poll instead of being kept across frames. Having no scene ends the
      // run normally, with the exit code unchanged.
      Scene* scene = scenes.scene();
      if (!scene) break;
      Uint64 now = SDL_GetPerformanceCounter();
      // Screenshots advance by a fixed step, so the result does not depend on the machine's speed:
      // 90 frames are 1.5 seconds of game time.
      float dt = screenshot ? 1.0f / 60.0f : static_cast<float>(static_cast<double>(now - last) / ticks);
      last = now;
      // The trace gets the time at which the frame starts, so the first frame is at 0.
      Trace::SetTime(runTime);
      runTime += dt;
      scene->Frame(dt);
      scene->Render();
      const Vec2 size = systems.size();
      glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
      inspector.Draw(*scene, renderer->stats(), scene->clock().smoothDeltaTime());
      // Waiting for the GPU slows the loop, so it is done only when a report was asked for.
      if (report) {
        // The frame's own time: updates and drawing, until the GPU is done.
        glFinish();
        report->AddDrawSeconds(static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks);
        report->Capture(static_cast<int>(size.x), static_cast<int>(size.y), renderer->stats());
        if (auto* ui = scene->GetSystem<UiRenderer>()) report->SetLastFrame(renderer->stats(), ui->drawn());
      }
      // Frames are counted only in screenshot mode, and a count of zero or less still draws one.
      if (screenshot && ++frame >= std::max(options.frames, 1)) {
        if (!SaveScreenshot(options.screenshotFile, static_cast<int>(size.x), static_cast<int>(size.y))) {
          std::fprintf(stderr, "botforge: cannot write the screenshot %s\n", options.screenshotFile.c_str());
          exitCode = 1;
        } else {
          std::fprintf(stderr, "botforge: screenshot %s after %d frames (%s)\n", options.screenshotFile.c_str(), frame,
                       renderer->stats().glRenderer.c_str());
        }
        running = false;
      }
      SDL_GL_SwapWindow(window);
    }
    if (report && !report->Write(options.frameReportFile, renderer->stats().glRenderer, static_cast<int>(systems.size().x),
                                 static_cast<int>(systems.size().y))) {
      std::fprintf(stderr, "botforge: cannot write the frame report %s\n", options.frameReportFile.c_str());
      exitCode = 1;
    }
    // The hook refers to locals of this block, so it is put back before they go. The renderer is
    // released explicitly while the context exists, because scenes may still share ownership of it
    // and outlive this function.
    scenes.onSceneLoaded = previousHook;
    Vibration::SetBackend(nullptr);
    AudioDevice::Close();
    renderer->Release();
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exitCode;
}

}  // namespace engine

// botforge: the game's entry. The engine runs the main loop; the game gives it
// the scene to start with when no level is named.
#include <memory>

#include "engine/app/App.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bot/AutoPlayBot.h"
#include "game/shell/Deneme.h"
#include "game/shell/SDKInitializer.h"
#include "game/shell/ShowFPS.h"

namespace {

// The start-up pieces every level carries, built in code: analytics, the
// time scale and a frame-rate counter in the top corner.
std::unique_ptr<engine::Scene> MakeDefaultScene(const engine::AppOptions&) {
  auto scene = std::make_unique<engine::Scene>();
  scene->SetName("default");
  scene->BeginBatch();
  engine::GameObject* shell = scene->CreateObject("Shell");
  shell->AddComponent<SDKInitializer>();
  shell->AddComponent<Deneme>();

  engine::GameObject* canvas = scene->CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* fps = scene->CreateObject("FPS", &canvas->transform());
  auto* rect = fps->AddComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = rect->pivot = engine::Vec2(0.0f, 1.0f);
  rect->anchoredPosition = engine::Vec2(24.0f, -24.0f);
  rect->sizeDelta = engine::Vec2(240.0f, 60.0f);
  auto* text = fps->AddComponent<engine::Text>();
  text->alignment = engine::Text::Alignment::UpperLeft;
  auto* counter = fps->AddComponent<ShowFPS>();
  counter->refresh = 0.5f;
  counter->m_text = text;
  scene->EndBatch();
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  engine::AppHooks hooks;
  hooks.makeDefaultScene = MakeDefaultScene;
  hooks.attachAutoplay = [](engine::Scene& scene, const engine::AppOptions&) {
    scene.RequireSystem<engine::InputSystem>().SetSource(std::make_unique<AutoPlayBot>(scene));
  };
  return engine::RunApp(argc, argv, hooks);
}

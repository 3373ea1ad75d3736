// Every text on the screen of a campaign level, the inactive end screen
// included, fits the width of its canvas at its size: a title wider than
// the phone is cut off at both edges.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/level/LevelLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Text.h"

namespace {

const engine::Canvas* ScreenCanvasOf(const engine::GameObject& object) {
  for (const engine::Transform* t = &object.transform(); t; t = t->parent())
    if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>())
      return canvas->renderMode == engine::Canvas::RenderMode::ScreenSpace ? canvas : nullptr;
  return nullptr;
}

float WidestLine(const engine::Text& text) {
  const engine::FontAtlas* font = engine::FontAtlas::Get(text.bold);
  float widest = 0.0f;
  std::u32string line;
  for (char32_t c : engine::FontAtlas::DecodeUtf8(text.text + "\n")) {
    if (c != U'\n') {
      line.push_back(c);
      continue;
    }
    widest = std::max(widest, font->LineWidth(line, text.fontSize));
    line.clear();
  }
  return widest;
}

TEST(ScreenText, EveryLineOfEveryCampaignScreenFitsItsCanvas) {
  const nlohmann::json build = nlohmann::json::parse(std::ifstream("content/levels/build.json"));
  for (const auto& level : build["levels"]) {
    engine::LevelLoad load = engine::LevelLoader::Load("content/" + level.get<std::string>());
    ASSERT_TRUE(load) << level;
    int texts = 0;
    for (engine::Text* text : load.scene->FindObjectsOfType<engine::Text>(true)) {
      const engine::Canvas* canvas = ScreenCanvasOf(text->gameObject());
      if (!canvas) continue;
      ++texts;
      EXPECT_LE(WidestLine(*text), canvas->referenceResolution.x * 0.95f)
          << level << ": \"" << text->text << "\" (" << text->gameObject().name() << ") is wider than the screen";
    }
    EXPECT_GT(texts, 3) << level;
  }
}

}  // namespace

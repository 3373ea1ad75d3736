// Fuzz target of the level loader: any bytes as a level file. A clean file is
// built into a scene, run for a frame and dumped; a bad one must come back as
// problems, never as a crash, a hang or a leak. Seeds: fuzz/corpus/, the
// shipped levels and templates and the checker's malformed files (see run.sh).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/AssetLibrary.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelReader.h"
#include "engine/level/SceneDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Both kinds from one corpus: an input that starts with a space is a template.
  bool asTemplate = size > 0 && data[0] == ' ';
  engine::LevelProblems problems;
  engine::LevelDocumentPtr doc = engine::LevelReader::ReadText(
      text, "fuzz.json", asTemplate ? engine::LevelDocument::Kind::Template : engine::LevelDocument::Kind::Level,
      engine::ContentRoot::Default(), problems);
  for (auto& p : problems) (void)p.ToString();
  if (doc && !asTemplate) {
    engine::LevelProblems buildProblems;
    if (auto scene = engine::LevelBuilder::BuildLevel(*doc, buildProblems)) {
      scene->Frame(1.0f / 60.0f);
      (void)engine::SceneDump::Dump(*scene).dump();
    }
  }
  // Templates and other files stay cached across inputs, as in a game that
  // loads level after level; inline assets are cached by their description,
  // so the cache is emptied now and then to keep memory flat.
  static size_t inputs = 0;
  if (++inputs % 4096 == 0) engine::AssetLibrary::Instance().Clear();
  return 0;
}

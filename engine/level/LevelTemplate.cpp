/*
 * Bridges the asset library and the level builder for templates. A loader registered during static
 * initialisation reads and checks a file, then wraps the resulting document, or throws if there is
 * none. Each later Build passes that unchanged document to LevelBuilder.
 */
#include "engine/level/LevelTemplate.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelReader.h"

namespace engine {

LevelTemplate::LevelTemplate(LevelDocumentPtr document) : document_(std::move(document)) {}

GameObject* LevelTemplate::Build(Scene& scene, Transform* parent) const {
  LevelProblems problems;
  GameObject* root = LevelBuilder::BuildTemplate(*document_, scene, parent, problems);
  // Problems met while building are printed, not thrown, so the caller learns of them only through
  // the root that BuildTemplate returned.
  for (auto& p : problems) std::fprintf(stderr, "engine: %s\n", p.ToString().c_str());
  return root;
}

static std::shared_ptr<const Template> LoadTemplate(const AssetSource& source) {
  if (source.path.empty()) throw AssetError("a template is a file under content/templates/");
  LevelProblems problems;
  LevelDocumentPtr document =
      LevelReader::ReadFile(source.path, LevelDocument::Kind::Template, *source.content, problems);
  if (!document) throw AssetError("template \"" + source.name + "\" is not valid", std::move(problems));
  return std::make_shared<LevelTemplate>(std::move(document));
}

// The reader parses the file itself (with the lines its problems name) and
// caps its size as a level's, so the library neither parses nor caps it first.
[[maybe_unused]] static const bool registeredTemplateKind = [] {
  // LoadTemplate returns a Template pointer before the lambda erases it to void, so the erased
  // pointer matches the Template type key; erasing a LevelTemplate pointer directly would break
  // that match.
  AssetLibrary::Kind kind{"template", "templates", {".json"}, AssetTypeKey<Template>(),
                          [](const AssetSource& source) -> std::shared_ptr<const void> { return LoadTemplate(source); }};
  kind.parseJson = false;
  kind.maxBytes = LevelReader::kMaxFileBytes;
  AssetLibrary::Instance().AddKind(std::move(kind));
  return true;
}();

}  // namespace engine

#include "engine/level/LevelTemplate.h"

#include <cstdio>

#include "engine/level/AssetLibrary.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelReader.h"

namespace engine {

LevelTemplate::LevelTemplate(LevelDocumentPtr document) : document_(std::move(document)) {}

GameObject* LevelTemplate::Build(Scene& scene, Transform* parent) const {
  LevelProblems problems;
  GameObject* root = LevelBuilder::BuildTemplate(*document_, scene, parent, problems);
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

BOTFORGE_REGISTER_ASSET_KIND(Template, "template", "templates", {".json"}, LoadTemplate);

}  // namespace engine

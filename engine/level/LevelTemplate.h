// LevelTemplate: a template (prefab) read from a file under content/templates/.
// Building it creates its objects and components under the given parent and
// resolves the references inside it within that instance. Loaded through the
// asset library as the kind "template", so fields of type TemplateAsset and
// objects with "template" share one checked copy.
#pragma once
#include <string>

#include "engine/level/LevelDocument.h"
#include "engine/scene/Template.h"

namespace engine {

class LevelTemplate final : public Template {
 public:
  explicit LevelTemplate(LevelDocumentPtr document);

  const std::string& name() const override { return document_->name; }
  GameObject* Build(Scene& scene, Transform* parent) const override;
  bool buildsAlike() const override { return true; }
  const LevelDocument& document() const { return *document_; }

 private:
  LevelDocumentPtr document_;
};

}  // namespace engine

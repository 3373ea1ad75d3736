// LevelBuilder: makes the scene objects of a checked document. A level is
// built into a fresh scene inside one batch, so every Awake of the level runs
// before any Start; a template is built under a parent of an existing scene.
// Objects are created in file order (the update order), then parented, placed,
// given their components and finally their field values, so references may
// name objects listed later.
#pragma once
#include <memory>
#include <string>

#include "engine/level/LevelDocument.h"
#include "engine/assets/LevelProblem.h"
#include "engine/scene/Scene.h"

namespace engine {

class LevelBuilder {
 public:
  // A new scene with the level's settings and objects, Awake hooks run; null
  // with problems if a value could not be set (the check should prevent it).
  static std::unique_ptr<Scene> BuildLevel(const LevelDocument& level, LevelProblems& problems);
  // The template's objects under parent (the caller opens the batch); returns the root.
  static GameObject* BuildTemplate(const LevelDocument& tmpl, Scene& scene, Transform* parent,
                                   LevelProblems& problems);
};

}  // namespace engine

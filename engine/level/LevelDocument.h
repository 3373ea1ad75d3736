// LevelDocument: a level or template file read and checked, ready to be built
// (as many times as needed) into a scene. It holds only data, so it can be
// made on a loading thread and built on the main thread.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/LevelProblem.h"
#include "engine/scene/LevelSettings.h"
#include "engine/math/Math.h"

namespace engine {

class LevelTemplate;

struct ComponentEntry {
  const ComponentType* type = nullptr;
  bool enabled = true;
  bool enabledGiven = false;  // "enabled" written in the file
  const Json* fields = nullptr;  // the "fields" object, or null
};

struct InnerOverride;

struct ObjectEntry {
  std::string id;  // empty when the object cannot be referenced
  std::string name;
  std::string tag;
  std::string parentId;  // empty for none (in a template: a child of the root)
  int layer = 0;          // levels: the index in the level's layers
  std::string layerName;  // templates: resolved against the level they are built in
  bool active = true;
  // Unset values keep the default (or, on a template instance, the template's).
  std::optional<std::string> nameSet, tagSet;
  std::optional<int> layerSet;
  std::optional<bool> activeSet;
  std::optional<Vec3> position, rotation, scale;  // rotation in Euler degrees
  std::vector<ComponentEntry> components;
  std::shared_ptr<const LevelTemplate> instanceOf;  // set for template instances
  // Instances: changes to objects inside the template, in file order.
  std::vector<InnerOverride> inner;
};

// An inner object of a template instance changed from the file that places
// the instance. Its components name components the inner object already has;
// their field references resolve in the placing file, like its own fields.
struct InnerOverride {
  std::string path;  // ids from the template's objects down, joined by '/'
  ObjectEntry entry;
};

// What a reference may name: an object and the types of its components.
struct ReferenceTarget {
  int object = -1;  // index in the document, -1 for an object inside a template instance
  std::vector<const ComponentType*> types;
};

class LevelDocument {
 public:
  enum class Kind { Level, Template };

  Kind kind = Kind::Level;
  std::string file;  // as shown in messages
  ContentRoot content;
  Json json;
  LevelSettings settings;  // levels only
  std::string name;
  std::vector<ObjectEntry> objects;
  // Every id a reference in this file may name, template instances' inner
  // objects as "<instance>/<inner id>".
  std::unordered_map<std::string, ReferenceTarget> targets;
  // Templates: every layer name their objects use, nested templates included.
  std::vector<std::string> layerNames;
  // Levels: what is doubtful but still plays (printed by --check).
  std::vector<LevelProblem> warnings;
};

using LevelDocumentPtr = std::shared_ptr<const LevelDocument>;

}  // namespace engine

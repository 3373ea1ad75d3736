/*
 * Turns a scene's current state into one JSON value and can write it to a file. Dump walks the
 * objects and passes each remaining component to DumpComponent, which uses the registered field
 * writers; Write saves the result as indented text.
 */
#include "engine/level/SceneDump.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Euler.h"

namespace engine {

namespace {

class DumpContext final : public ReferenceContext {
 public:
  // Field writers require a context, but resolving belongs to reading, so an attempt to do it here
  // throws.
  GameObject* ResolveObject(const Json&) override { throw FieldError("a dump resolves nothing"); }
};

Json Vector(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }


Json DumpComponent(const Component& c, const DumpContext& context) {
  Json out{{"type", ComponentTypeName(c)}, {"enabled", c.enabled()}};
  const ComponentType* type = ComponentRegistry::Instance().TypeOf(c);
  Json fields = Json::object();
  // An unregistered component still gets an entry: its "fields" stays an empty object, and
  // DumpState may still add "state".
  if (type)
    for (auto& f : type->fields) f.write(c, fields[f.name], context);
  out["fields"] = std::move(fields);
  Json state = Json::object();
  c.DumpState(state);
  if (!state.empty()) out["state"] = std::move(state);
  return out;
}

}  // namespace

Json SceneDump::Dump(const Scene& scene) {
  DumpContext context;
  Json objects = Json::array();
  for (auto& owned : scene.objects()) {
    const GameObject& o = *owned;
    if (o.destroyed()) continue;
    const Transform& t = o.transform();
    // The list is flat and hierarchy is kept by id: an object under the one with id 3 gets
    // "parent": 3, a root gets null.
    Json entry{{"id", o.IdInScene()},
               {"name", o.name()},
               {"parent", t.parent() ? Json(t.parent()->gameObject().IdInScene()) : Json(nullptr)},
               {"layer", o.layer()},
               {"tag", o.tag()},
               {"activeSelf", o.activeSelf()},
               {"activeInHierarchy", o.activeInHierarchy()},
               {"position", Vector(t.position())},
               {"rotation", Vector(t.eulerAngles())},
               {"scale", Vector(t.lossyScale())}};
    Json components = Json::array();
    for (auto& c : o.components())
      if (!c->destroyed()) components.push_back(DumpComponent(*c, context));
    entry["components"] = std::move(components);
    objects.push_back(std::move(entry));
  }
  return Json{{"scene", scene.name()},
              {"buildIndex", scene.buildIndex()},
              {"frame", scene.frameCount()},
              {"objects", std::move(objects)}};
}

// The file is opened, and any old content truncated, before the scene is dumped, so a path that
// cannot be opened fails without that work.
bool SceneDump::Write(const Scene& scene, const std::filesystem::path& file, std::string& error) {
  std::ofstream out(file, std::ios::binary);
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  out << Dump(scene).dump(2) << "\n";
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine

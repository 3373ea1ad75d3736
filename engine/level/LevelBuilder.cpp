/*
 * Turns a level or template document into live scene objects. One Build handles one document in
 * four passes: it creates objects, sets parents, attaches components and reads fields, so a field
 * may refer to something written later. An instance of a template runs a nested Build to its end,
 * and the outer document's changes then go over the result. Ids from inside travel outward with a
 * path prefix, and problems from nested builds gather in the same list, whose growth decides
 * whether a level is kept.
 */
#include "engine/level/LevelBuilder.h"

#include <cstdio>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/level/AssetMemo.h"
#include "engine/level/LevelTemplate.h"
#include "engine/math/Euler.h"

namespace engine {

namespace {

using IdMap = std::unordered_map<std::string, GameObject*>;

// Resolves references by id within one document's instance.
class SceneContext final : public ReferenceContext {
 public:
  SceneContext(const IdMap& ids, const ContentRoot& content, AssetMemo& assets)
      : ids_(ids), content_(content), assets_(assets) {}

  // The reference codecs deal with null themselves, so null counts as malformed here. The
  // inherited ResolveComponent also comes through this method to find its object.
  GameObject* ResolveObject(const Json& value) override {
    auto ref = value.is_object() ? value.find("ref") : value.end();
    if (!value.is_object() || ref == value.end() || !ref->is_string())
      throw FieldError("expected a reference {\"ref\": \"<id>\"}");
    auto it = ids_.find(ref->get<std::string>());
    if (it == ids_.end()) throw FieldError("no object with id \"" + ref->get<std::string>() + "\"");
    return it->second;
  }

  std::shared_ptr<const void> ResolveAsset(const Json& value, const void* typeKey) override {
    if (const auto* kept = assets_.Find(typeKey, value)) return *kept;
    AssetLibrary& library = AssetLibrary::Instance();
    const AssetLibrary::Kind* kind = library.FindKind(typeKey);
    if (!kind) throw FieldError("no asset kind is registered for this field");
    try {
      // The document's own content root is used, not the library's. Keep is reached only when Load
      // did not throw.
      std::shared_ptr<const void> asset = library.Load(*kind, value, content_);
      assets_.Keep(typeKey, value, asset);
      return asset;
    } catch (const AssetError& e) {
      throw FieldError(e.what());
    }
  }

 private:
  const IdMap& ids_;
  const ContentRoot& content_;
  AssetMemo& assets_;
};

class Build {
 public:
  // With outer set, this build also reports its ids there, each with prefix in front.
  Build(const LevelDocument& doc, Scene& scene, LevelProblems& problems, Build* outer = nullptr,
        std::string prefix = {})
      : doc_(doc), scene_(scene), problems_(problems), outer_(outer), prefix_(std::move(prefix)) {}

  // Returns the first object of the document, which is the root when it is a template, or null
  // when there are no objects.
  GameObject* Run(Transform* parent) {
    ids_.reserve(doc_.objects.size());
    made_.resize(doc_.objects.size(), nullptr);
    components_.resize(doc_.objects.size());
    inner_.resize(doc_.objects.size());
    for (size_t i = 0; i < doc_.objects.size(); ++i) CreateObject(i);
    for (size_t i = 0; i < doc_.objects.size(); ++i) SetParent(i, parent);
    for (size_t i = 0; i < doc_.objects.size(); ++i) AttachComponents(i);
    for (size_t i = 0; i < doc_.objects.size(); ++i) ReadFields(i);
    return made_.empty() ? nullptr : made_.front();
  }

 private:
  bool IsTemplate() const { return doc_.kind == LevelDocument::Kind::Template; }

  // Ids climb one build at a time: "bulb" inside instance "lamp" inside instance "hall" becomes
  // "lamp/bulb" and then "hall/lamp/bulb". Only the outermost build sets the level id, so the
  // object carries its full path, while each build's ids_ keeps the form its own document uses.
  void Register(const std::string& id, GameObject* object) {
    ids_[id] = object;
    if (outer_)
      outer_->Register(prefix_ + id, object);
    else if (IsTemplate())
      // Every copy of a template carries its ids: the serial tells them apart.
      object->SetLevelId(id + "#" + std::to_string(object->serial()));
    else
      object->SetLevelId(id);
  }

  void CreateObject(size_t i) {
    const ObjectEntry& e = doc_.objects[i];
    GameObject* object = nullptr;
    if (e.instanceOf) {
      const LevelDocument& inner = e.instanceOf->document();
      // Inner objects of an instance without id cannot be named from outside.
      Build nested(inner, scene_, problems_, e.id.empty() ? nullptr : this, e.id + "/");
      // The nested build reads the template's fields with the template's ids before anything here
      // is applied, which is why values of the instance win. It gets no parent; SetParent places
      // its root later. The result is used at once, so the template must hold at least one object.
      object = nested.Run(nullptr);
      ApplyChanges(*object, e);
      for (const InnerOverride& change : e.inner) {
        // The path is relative to the template and may go through several instances, as in
        // "lamp/bulb", provided each of them has an id.
        GameObject* target = nested.Find(change.path);
        if (!target) {
          problems_.push_back({doc_.file, 0, Label(e) + "/" + change.path, "", "inner", "no such inner object"});
          continue;
        }
        ApplyChanges(*target, change.entry);
        // The component list stays empty until AttachComponents fills it. The entry is pointed to,
        // not copied, so the document must outlive the build.
        inner_[i].push_back({&change, target, {}});
      }
    } else {
      object = scene_.CreateObject(e.name);
      object->SetTag(e.tag);
      if (!e.active) object->SetActive(false);
      ApplyChanges(*object, e);
    }
    made_[i] = object;
    // This comes after the nested build, so a template's root ends up with the instance's id, such
    // as "lamp", as its level id instead of "lamp/root". Both names still find it in ids_.
    if (!e.id.empty()) Register(e.id, object);
  }

  GameObject* Find(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
  }

  static std::string Label(const ObjectEntry& e) { return e.id.empty() ? e.name : e.id; }

  // What an instance or an inner object of one sets over the template's values.
  void ApplyChanges(GameObject& object, const ObjectEntry& e) {
    // Only values that were given are touched, so the rest keeps what the template or the new
    // object had. A layer number takes precedence over a layer name.
    if (e.nameSet) object.SetName(*e.nameSet);
    if (e.tagSet) object.SetTag(*e.tagSet);
    if (e.activeSet) object.SetActive(*e.activeSet);
    if (e.layerSet)
      object.SetLayer(*e.layerSet);
    else if (!e.layerName.empty())
      object.SetLayer(LayerByName(e.layerName));
    Transform& t = object.transform();
    if (e.position) t.SetLocalPosition(*e.position);
    if (e.rotation) t.SetLocalRotation(EulerToQuat(*e.rotation));
    if (e.scale) t.SetLocalScale(*e.scale);
  }

  int LayerByName(const std::string& name) {
    const LevelSettings* settings = scene_.GetSystem<LevelSettings>();
    int index = settings ? settings->LayerIndex(name) : -1;
    if (index >= 0) return index;
    // The set lasts as long as the process, so each pair of document and layer name is reported
    // once however many copies are built.
    static std::set<std::string> told;
    if (told.insert(doc_.name + "/" + name).second)
      std::fprintf(stderr, "engine: template %s uses layer %s, which this scene does not list; using layer 0\n",
                   doc_.name.c_str(), name.c_str());
    return 0;
  }

  void SetParent(size_t i, Transform* parent) {
    const ObjectEntry& e = doc_.objects[i];
    Transform* target = nullptr;
    if (!e.parentId.empty()) {
      auto it = ids_.find(e.parentId);
      if (it != ids_.end()) target = &it->second->transform();
    } else if (IsTemplate()) {
      // In a template, the first object hangs under the parent passed in, and others that name no
      // parent go under the first. In a level, an object that names no parent stays at the top.
      target = i == 0 ? parent : &made_.front()->transform();
    }
    if (target) made_[i]->transform().SetParent(target, false);
  }

  void AttachComponents(size_t i) {
    const ObjectEntry& e = doc_.objects[i];
    GameObject& object = *made_[i];
    components_[i].reserve(e.components.size());
    for (const ComponentEntry& c : e.components) {
      Component* component = nullptr;
      if (!c.type) continue;
      // An entry on an instance changes the component the template already made, and adds one only
      // when that type is missing. Two entries of one type on an instance therefore reach the same
      // component.
      if (e.instanceOf) component = FindExisting(object, *c.type);
      if (!component) {
        if (!c.type->create) continue;  // refused by the check
        component = object.AddComponent(c.type->create());
      }
      // An entry that is enabled merely by default leaves the component alone, so one the template
      // switched off stays off.
      if (c.enabledGiven || !c.enabled) component->SetEnabled(c.enabled);
      components_[i].push_back(component);
    }
    for (InnerObject& inner : inner_[i]) {
      for (const ComponentEntry& c : inner.change->entry.components) {
        // Inner objects can only have existing components changed, never new ones added.
        Component* component = c.type ? FindExisting(*inner.object, *c.type) : nullptr;
        if (!component) {
          if (c.type)
            problems_.push_back({doc_.file, 0, Label(e) + "/" + inner.change->path, c.type->name, "",
                                 "the inner object has no " + c.type->name});
          // The null keeps this list in step with the entries, as ReadFields pairs the two by
          // index.
          inner.components.push_back(nullptr);
          continue;
        }
        if (c.enabledGiven) component->SetEnabled(c.enabled);
        inner.components.push_back(component);
      }
    }
  }

  static Component* FindExisting(GameObject& object, const ComponentType& type) {
    for (auto& c : object.components()) {
      Component& component = *c;
      // Exact type only: a component of a derived class does not count as existing.
      if (std::type_index(typeid(component)) == type.type) return &component;
    }
    return nullptr;
  }

  void ReadFields(size_t i) {
    const ObjectEntry& e = doc_.objects[i];
    size_t made = 0;
    for (const ComponentEntry& c : e.components) {
      // Entries without a type made no component, so made counts apart from the entries: with
      // typed, untyped, typed, the third entry reads component 1.
      if (!c.type || made >= components_[i].size()) continue;
      ReadComponentFields(*components_[i][made++], c, Label(e));
    }
    // Inner changes are read after the instance's own fields, so they win if both set the same
    // field of one component.
    for (const InnerObject& inner : inner_[i])
      for (size_t k = 0; k < inner.components.size(); ++k)
        if (inner.components[k])
          ReadComponentFields(*inner.components[k], inner.change->entry.components[k],
                              Label(e) + "/" + inner.change->path);
  }

  // References resolve in this document, the one that wrote the values.
  void ReadComponentFields(Component& component, const ComponentEntry& c, const std::string& label) {
    if (!c.fields) return;
    SceneContext context(ids_, doc_.content, assets_);
    for (auto it = c.fields->begin(); it != c.fields->end(); ++it) {
      const FieldInfo* field = c.type->FindField(it.key());
      if (!field) continue;
      try {
        field->read(component, it.value(), context);
      } catch (const std::exception& error) {
        problems_.push_back({doc_.file, 0, label, c.type->name, it.key(), error.what()});
      }
    }
  }

  struct InnerObject {
    const InnerOverride* change;
    GameObject* object;
    std::vector<Component*> components;  // one per entry of change, null where missing
  };

  const LevelDocument& doc_;
  Scene& scene_;
  LevelProblems& problems_;
  Build* outer_;
  std::string prefix_;
  IdMap ids_;
  // Each build has its own memo because a kept asset is found by type and reference alone. The
  // same name may mean another asset under another document's content root.
  AssetMemo assets_;
  std::vector<GameObject*> made_;
  std::vector<std::vector<Component*>> components_;
  std::vector<std::vector<InnerObject>> inner_;
};

}  // namespace

std::unique_ptr<Scene> LevelBuilder::BuildLevel(const LevelDocument& level, LevelProblems& problems) {
  auto scene = std::make_unique<Scene>();
  scene->SetName(level.name);
  // The settings go in before the build, since LayerByName looks them up in the scene.
  scene->AddSystem<LevelSettings>(level.settings);
  // The list may already hold earlier problems, so only growth counts as failure.
  size_t before = problems.size();
  scene->BeginBatch();
  Build(level, *scene, problems).Run(nullptr);
  if (problems.size() != before) return nullptr;  // never awoken: dropped whole
  scene->EndBatch();
  return scene;
}

// Unlike BuildLevel, this returns the root even when problems were added, and what was built stays
// in the scene; the caller has to look at the list.
GameObject* LevelBuilder::BuildTemplate(const LevelDocument& tmpl, Scene& scene, Transform* parent,
                                        LevelProblems& problems) {
  return Build(tmpl, scene, problems).Run(parent);
}

}  // namespace engine

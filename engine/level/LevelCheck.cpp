/*
 * Turns a read level into one flat list of components with the fields that apply to them, then
 * runs the registered checks over that list. Flattener walks the objects in file order, goes down
 * into template instances and collects pointers to the authored field objects as layers, without
 * copying values. LevelCheckContext holds the list and the findings, and is what a check function
 * queries and reports to. LevelChecks::Run joins the two by component type. The layers point into
 * the level's and templates' JSON, so those documents must outlive the context.
 */
#include "engine/level/LevelCheck.h"

#include <map>
#include <memory>

#include "engine/assets/AssetLibrary.h"
#include "engine/level/LevelTemplate.h"

namespace engine {

namespace {

// Registration happens while static objects are initialised, in an order C++ leaves open between
// source files. A static inside the function is made on first use, so the map exists whichever
// file registers first.
std::multimap<std::string, LevelCheck, std::less<>>& Registered() {
  static std::multimap<std::string, LevelCheck, std::less<>> checks;
  return checks;
}

// What a placing file changes on the objects of a template it instantiates,
// by id path inside the template; "" is the instance's root.
using Changes = std::map<std::string, std::vector<const ComponentEntry*>>;

class Flattener {
 public:
  explicit Flattener(std::vector<CheckedComponent>& out) : out_(out) {}

  void Level(const LevelDocument& level) {
    size_t authored = 0;
    for (const ObjectEntry& e : level.objects) authored += e.components.size();
    // Counts only what the level itself lists; components that come from templates may still make
    // the vector grow, so no pointer into it may be kept across an emplace_back.
    out_.reserve(authored);
    for (size_t i = 0; i < level.objects.size(); ++i) {
      const ObjectEntry& e = level.objects[i];
      const JsonPath path{"objects", std::to_string(i)};
      const std::string label = ObjectLabel(level, i);
      if (!e.instanceOf) {
        Object(label, path, e.components, {});
        continue;
      }
      Changes changes;
      for (const ComponentEntry& c : e.components) changes[""].push_back(&c);
      for (const InnerOverride& inner : e.inner)
        for (const ComponentEntry& c : inner.entry.components) changes[inner.path].push_back(&c);
      Instance(e.instanceOf->document(), label, path, changes);
    }
  }

 private:
  // Walks one template placed under the given label. The path stays that of the placing object in
  // the level, so a finding deep inside a template still leads to a line of the level file. The
  // root takes the label itself, "house", and an inner object "guardL" becomes "house/guardL".
  void Instance(const LevelDocument& tmpl, const std::string& label, const JsonPath& path, const Changes& changes) {
    for (size_t j = 0; j < tmpl.objects.size(); ++j) {
      const ObjectEntry& e = tmpl.objects[j];
      const std::string objectLabel = j == 0 ? label : label + "/" + ObjectLabel(tmpl, j);
      std::vector<const ComponentEntry*> own;
      if (j == 0) Append(own, changes, "");
      if (!e.id.empty()) Append(own, changes, e.id);
      if (!e.instanceOf) {
        Object(objectLabel, path, e.components, own);
        continue;
      }
      // A template inside the template: its own changes first, then the outer file's.
      Changes nested;
      for (const ComponentEntry& c : e.components) nested[""].push_back(&c);
      for (const InnerOverride& inner : e.inner)
        for (const ComponentEntry& c : inner.entry.components) nested[inner.path].push_back(&c);
      // Later entries win when the fields are laid together, so the outer file's changes must be
      // appended after the template's own.
      for (const ComponentEntry* c : own) nested[""].push_back(c);
      // Passes on changes aimed deeper, with this object's id cut off. With id "gate", the key
      // "gate/guardL" matches on its first 5 characters and goes on as "guardL"; "gate2/guardL"
      // does not, because the slash is compared too.
      if (!e.id.empty())
        for (auto& [key, entries] : changes)
          if (key.size() > e.id.size() && key.compare(0, e.id.size() + 1, e.id + "/") == 0)
            for (const ComponentEntry* c : entries) nested[key.substr(e.id.size() + 1)].push_back(c);
      Instance(e.instanceOf->document(), objectLabel, path, nested);
    }
  }

  static void Append(std::vector<const ComponentEntry*>& to, const Changes& changes, const std::string& key) {
    auto it = changes.find(key);
    if (it != changes.end()) to.insert(to.end(), it->second.begin(), it->second.end());
  }

  // The object's components go straight to the end of the list.
  void Object(const std::string& label, const JsonPath& path, const std::vector<ComponentEntry>& components,
              const std::vector<const ComponentEntry*>& changes) {
    // What lies from here to the end of the list belongs to this object, so Overlay cannot touch a
    // component of an earlier object.
    const size_t first = out_.size();
    for (const ComponentEntry& c : components) Overlay(first, c);
    for (const ComponentEntry* c : changes) Overlay(first, *c);
    for (size_t i = first; i < out_.size(); ++i) {
      out_[i].object = label;
      out_[i].path = path;
    }
  }

  // Lays the entry's fields over the object's component of its type (its
  // components are those from first on).
  void Overlay(size_t first, const ComponentEntry& c) {
    if (!c.type) return;
    CheckedComponent* same = nullptr;
    for (size_t i = first; i < out_.size(); ++i)
      if (out_[i].type == c.type) same = &out_[i];
    if (!same) {
      same = &out_.emplace_back();
      same->type = c.type;
    }
    // The layer order is the order of the Overlay calls: the object's own entries, then the
    // changes from outside.
    if (c.fields) same->layers.push_back(c.fields);
  }

  std::vector<CheckedComponent>& out_;
};

}  // namespace

// Layers are merged by top-level key and a later value replaces the earlier one whole. {"speed":
// 3, "range": 5} followed by {"speed": 7} gives speed 7 and range 5; nested objects and arrays are
// not merged.
JsonView CheckedComponent::fields() const {
  if (!filled_) {
    auto laid = std::make_shared<Json>(Json::object());
    for (const Json* layer : layers)
      for (auto it = layer->begin(); it != layer->end(); ++it) (*laid)[it.key()] = it.value();
    filled_ = std::move(laid);
  }
  return *filled_;
}

std::string ObjectLabel(const LevelDocument& doc, size_t index) {
  const ObjectEntry& e = doc.objects[index];
  if (!e.id.empty()) return e.id;
  if (e.nameSet) return *e.nameSet;
  return "#" + std::to_string(index);
}

LevelCheckContext::LevelCheckContext(const LevelDocument& level) : level_(level) {
  Flattener(components_).Level(level);
}

// The pointers stay valid as long as the context does, because components_ is filled in the
// constructor and not changed afterwards.
std::vector<const CheckedComponent*> LevelCheckContext::Components(std::string_view typeName) const {
  std::vector<const CheckedComponent*> found;
  for (const CheckedComponent& c : components_)
    if (c.type && c.type->name == typeName) found.push_back(&c);
  return found;
}

const LevelDocument* LevelCheckContext::Template(const Json& reference) const {
  if (reference.is_null()) return nullptr;
  AssetLibrary& library = AssetLibrary::Instance();
  const AssetLibrary::Kind* kind = library.FindKind(AssetTypeKey<engine::Template>());
  if (!kind) return nullptr;
  try {
    auto loaded = std::static_pointer_cast<const engine::Template>(library.Load(*kind, reference, level_.content));
    auto* fromFile = dynamic_cast<const LevelTemplate*>(loaded.get());
    return fromFile ? &fromFile->document() : nullptr;
  } catch (const std::exception&) {
    return nullptr;  // the field's own check reports it
  }
}

bool LevelCheckContext::TemplateHas(const LevelDocument& tmpl, const ComponentQuery& query) const {
  for (const ObjectEntry& e : tmpl.objects) {
    for (const ComponentEntry& c : e.components)
      if (c.type && c.type->Is(query)) return true;
    if (e.instanceOf && TemplateHas(e.instanceOf->document(), query)) return true;
  }
  return false;
}

// The line is left at 0 and the path goes along with the finding, so the reader can look up the
// line later.
void LevelCheckContext::Error(const CheckedComponent& at, std::string field, std::string message) {
  findings_.push_back({{level_.file, 0, at.object, at.type->name, std::move(field), std::move(message)}, at.path, false});
}

void LevelCheckContext::Warning(const CheckedComponent& at, std::string field, std::string message) {
  Error(at, std::move(field), std::move(message));
  findings_.back().warning = true;
}

// The return value exists so that the registration macro can initialise a static variable with the
// call. One type may have several checks.
bool LevelChecks::Register(std::string componentType, LevelCheck check) {
  Registered().emplace(std::move(componentType), check);
  return true;
}

std::vector<LevelCheckContext::Finding> LevelChecks::Run(const LevelDocument& level) {
  // The checks by their registered type, in the order they were registered:
  // a component's type is then matched by pointer, not looked up by name.
  std::vector<std::pair<const ComponentType*, LevelCheck>> checks;
  // A check whose type name is not in the registry is left out without a message.
  for (const auto& [name, check] : Registered())
    if (const ComponentType* type = ComponentRegistry::Instance().Find(name)) checks.emplace_back(type, check);
  LevelCheckContext context(level);
  const std::vector<CheckedComponent>& all = context.all();
  for (size_t i = 0; i < all.size(); ++i)
    for (const auto& [type, check] : checks)
      if (type == all[i].type) check(all[i], context);
  return context.findings();
}

}  // namespace engine

/*
 * Parses a level or template file and turns it into a LevelDocument, or into a list of problems
 * with their lines. Reader works in passes: the file's own keys, then the objects, then the table
 * of ids that references may name, then parents, then field values, and last the level-wide checks
 * if nothing has failed. The order matters because objects need the layers and references may
 * point forward. Problems are gathered with a JSON path instead of stopping the read, and
 * TakeProblems finds their lines at the end. Component entries keep pointers into the document's
 * JSON, which must not change afterwards.
 */
#include "engine/level/LevelReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/io/BoundedFile.h"
#include "engine/io/JsonText.h"
#include "engine/io/WorkCounter.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/level/AssetMemo.h"
#include "engine/level/JsonLines.h"
#include "engine/level/LevelCheck.h"
#include "engine/level/LevelTemplate.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The message in ReadLayers spells this number out, so the two must be changed together.
constexpr size_t kMaxLayers = 32;
const std::vector<std::string> kLevelKeys{"name", "layers", "ignoreCollisions", "gravity", "objects"};
const std::vector<std::string> kTemplateKeys{"name", "objects"};
// Where an object's members are found: by their place in kObjectKeys (inner
// objects use the same places) or in kComponentKeys, whose orders these follow.
enum ObjectKey : size_t { kId, kName, kParent, kLayer, kTag, kActive, kPosition, kRotation, kScale, kComponents, kTemplate, kInner };
enum ComponentKey : size_t { kType, kEnabled, kFields };
// Sizes the array in Members, so kInner has to stay the last and highest place of both enums.
constexpr size_t kMostKeys = kInner + 1;

const std::vector<std::string> kObjectKeys{"id",       "name",     "parent", "layer",      "tag",     "active",
                                           "position", "rotation", "scale",  "components", "template", "inner"};
const std::vector<std::string> kInnerKeys{"name", "tag", "active", "layer", "position", "rotation", "scale",
                                          "components"};
const std::vector<std::string> kComponentKeys{"type", "enabled", "fields"};

// The keys one part of the file may have, each with the place its member
// is found at, by length: a member's key is then compared with one or two.
struct KeyTable {
  // The table keeps string_views into the allowed vector, which must therefore live as long as the
  // table does. A key of 16 or more characters makes at() throw, here at start-up.
  KeyTable(const std::vector<std::string>& allowed, const std::vector<std::string>& places) {
    for (const std::string& key : allowed) {
      const size_t place = static_cast<size_t>(std::find(places.begin(), places.end(), key) - places.begin());
      // A key missing from places gets the place places.size(). For kObjectKeys that is 12, equal
      // to kMostKeys, so the mismatch stops the program at start instead of writing past the array
      // in Members.
      if (place >= kMostKeys) throw std::logic_error("level key \"" + key + "\" has no place");
      byLength.at(key.size()).emplace_back(key, place);
    }
  }
  const size_t* Find(std::string_view key) const {
    // An empty key has no first character to compare, and one of 16 or more characters has no list
    // to search.
    if (key.empty() || key.size() >= byLength.size()) return nullptr;
    // "rotation" has 8 characters and so meets only "position", "rotation" and "template", which
    // already differ in their first letter.
    for (const auto& [known, place] : byLength[key.size()])
      if (known[0] == key[0] && known == key) return &place;
    return nullptr;
  }
  std::array<std::vector<std::pair<std::string_view, size_t>>, 16> byLength;
};

// These tables must stand below the key vectors: within one source file, globals are initialised
// from top to bottom.
const KeyTable kObjectTable{kObjectKeys, kObjectKeys};
// Uses the places of kObjectKeys, not of kInnerKeys, so that ReadPlacement can read both kinds of
// object with the same enum.
const KeyTable kInnerTable{kInnerKeys, kObjectKeys};
const KeyTable kComponentTable{kComponentKeys, kComponentKeys};

// An object's members under the keys of a table, found in one walk of the
// object instead of a look-up for each; members under other keys are kept,
// in the object's order, as unknown.
class Members {
 public:
  // The value must be a JSON object, since get_ref throws otherwise; callers test is_object first.
  // The pointers kept here lead into that object and are valid only while it stays unchanged.
  Members(const Json& object, const KeyTable& table) {
    // std::array does not clear its elements by itself, and a null is how a missing member is
    // recognised.
    found_.fill(nullptr);
    for (const auto& [key, value] : object.get_ref<const Json::object_t&>()) {
      if (const size_t* place = table.Find(key))
        found_[*place] = &value;
      else
        unknown_.push_back(&key);
    }
  }
  const Json* operator[](size_t place) const { return found_[place]; }
  const std::vector<const std::string*>& unknown() const { return unknown_; }

 private:
  std::array<const Json*, kMostKeys> found_;
  std::vector<const std::string*> unknown_;
};

// Counts the single-character insertions, deletions and replacements that turn a into b, keeping
// just one row of the usual table. "sped" and "speed" are 1 apart.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value to the upper left, which the row would otherwise have
    // overwritten by the time it is needed.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// " (did you mean \"speed\"?)" when a known name is close to a typo.
std::string Suggest(const std::string& typo, const std::vector<std::string>& known) {
  const std::string* best = nullptr;
  // One more than the largest distance accepted. A typo of 5 letters gives 3, so up to 2 edits
  // pass; one of 12 letters gives 5, so up to 4 pass. Because the comparison is strict, the first
  // of equally close names wins.
  size_t bestDistance = std::max<size_t>(2, typo.size() / 3) + 1;
  for (auto& k : known) {
    size_t d = EditDistance(typo, k);
    if (d < bestDistance) {
      bestDistance = d;
      best = &k;
    }
  }
  return best ? " (did you mean \"" + *best + "\"?)" : "";
}

std::vector<std::string> FieldNames(const ComponentType& type) {
  std::vector<std::string> names;
  for (auto& f : type.fields) names.push_back(f.name);
  return names;
}

std::vector<std::string> ComponentNames() {
  std::vector<std::string> names;
  for (auto* t : ComponentRegistry::Instance().All()) names.push_back(t->name);
  return names;
}

// Where a value sits in the file, as a chain on the stack: the JSON path is
// only spelt out for problems.
struct At {
  // A link points to its parent, so the parent must outlive it. This is why the code names the
  // links in between as local variables when a path is kept, and chains Key and Index calls only
  // inside a single call expression. The key is a view too and needs its text to stay alive.
  const At* parent = nullptr;
  std::string_view key;
  long index = -1;

  At Key(std::string_view k) const { return At{this, k, -1}; }
  At Index(size_t i) const { return At{this, {}, static_cast<long>(i)}; }
  // Goes up to the root first, so the parts come out from the outside in: the tag of the third
  // object gives "objects", "2", "tag". The root has neither key nor index and adds nothing.
  JsonPath Path() const {
    JsonPath path = parent ? parent->Path() : JsonPath{};
    if (index >= 0)
      path.push_back(std::to_string(index));
    else if (!key.empty())
      path.push_back(std::string(key));
    return path;
  }
};

const At kFile{};

// A problem whose line is 0 still has to be located through its path; an empty path means there is
// nothing to locate.
struct Pending {
  LevelProblem problem;
  JsonPath path;
  LevelProblems nested;  // from the template or asset the problem names
};

// Checks references against the document's ids without building anything.
class CheckContext final : public ReferenceContext {
 public:
  CheckContext(const LevelDocument& doc, AssetMemo& assets) : doc_(doc), assets_(assets) {}

  // Null is the normal answer during a check, as no object exists yet. What counts is whether
  // Lookup throws.
  GameObject* ResolveObject(const Json& value) override {
    Lookup(value, false);
    return nullptr;
  }

  Component* ResolveComponent(const Json& value, const ComponentQuery& query) override {
    // Lookup comes first because it proves that the value is an object with a string "ref", which
    // the next line relies on.
    const ReferenceTarget& target = Lookup(value, true);
    std::string id = value["ref"].get<std::string>();
    auto named = value.find("component");
    if (named != value.end()) {
      if (!named->is_string()) throw FieldError("\"component\" must be a component type name");
      const ComponentType* type = ComponentRegistry::Instance().Find(named->get<std::string>());
      if (!type) throw FieldError("unknown component type \"" + named->get<std::string>() + "\"");
      if (!type->Is(query)) throw FieldError(type->name + " is not a " + ComponentName(query));
      // A named component must be on the object as exactly that type. Without a name, the loop
      // below accepts a component of any type that satisfies the query.
      if (std::find(target.types.begin(), target.types.end(), type) == target.types.end())
        throw FieldError("object \"" + id + "\" has no " + type->name);
      return nullptr;
    }
    for (const ComponentType* t : target.types)
      if (t->Is(query)) return nullptr;
    throw FieldError("object \"" + id + "\" has no " + ComponentName(query));
  }

  // Returns the loaded asset, asking the memo before the library. Only a successful load is kept,
  // so a failing one is tried again for the next field that names it.
  std::shared_ptr<const void> ResolveAsset(const Json& value, const void* typeKey) override {
    if (const auto* kept = assets_.Find(typeKey, value)) return *kept;
    AssetLibrary& library = AssetLibrary::Instance();
    const AssetLibrary::Kind* kind = library.FindKind(typeKey);
    if (!kind) throw FieldError("no asset kind is registered for this field");
    try {
      std::shared_ptr<const void> asset = library.Load(*kind, value, doc_.content);
      assets_.Keep(typeKey, value, asset);
      return asset;
    } catch (const AssetError& e) {
      // FieldError carries only a text, so the asset's own problems are put aside here for
      // CheckComponentFields to attach.
      nested = e.problems;
      throw FieldError(e.what());
    }
  }

  LevelProblems nested;

 private:
  const ReferenceTarget& Lookup(const Json& value, bool allowComponent) {
    const char* form = "expected a reference {\"ref\": \"<id>\"}";
    if (!value.is_object()) throw FieldError(form);
    auto ref = value.find("ref");
    if (ref == value.end() || !ref->is_string()) throw FieldError(form);
    // Extra keys are refused instead of ignored. "component" counts as extra when the field wants
    // an object and not a component.
    for (auto it = value.begin(); it != value.end(); ++it)
      if (it.key() != "ref" && !(allowComponent && it.key() == "component"))
        throw FieldError("unknown key \"" + it.key() + "\" in a reference");
    auto target = doc_.targets.find(ref->get<std::string>());
    if (target == doc_.targets.end()) throw FieldError("no object with id \"" + ref->get<std::string>() + "\"");
    return target->second;
  }

  const LevelDocument& doc_;
  AssetMemo& assets_;
};

class Reader {
 public:
  Reader(std::string_view text, LevelDocument& doc) : text_(text), doc_(doc) {}

  // Returns true only if no problem was recorded. Most failures do not end the read, so one run
  // reports as much as it can; only text that does not parse or is not a JSON object stops it at
  // once.
  bool Read() {
    if (!Parse()) return false;
    if (!doc_.json.is_object()) {
      Problem(kFile, "", "", "", "expected a JSON object with \"objects\"");
      return false;
    }
    // Comes before the objects, because ReadLayer looks names up in the layer list read here.
    ReadTop();
    const Json* objects = Member(doc_.json, "objects");
    if (objects && !objects->is_array()) {
      Problem(kFile.Key("objects"), "", "", "objects", "expected a list of objects");
      objects = nullptr;
    }
    if (objects) {
      // Sized in advance so that entry i stays matched to element i of the JSON, even when an
      // element is malformed and its entry keeps the defaults.
      doc_.objects.resize(objects->size());
      doc_.targets.reserve(objects->size());
      for (size_t i = 0; i < objects->size(); ++i) ReadObject(i, (*objects)[i]);
    }
    if (doc_.kind == LevelDocument::Kind::Template && doc_.objects.empty())
      Problem(kFile, "", "", "objects", "a template needs at least one object");
    // Needs the components of the objects read above, and has to be done before the parents and
    // fields are checked, since both look ids up in the table.
    RegisterTargets();
    CheckParents();
    if (objects)
      for (size_t i = 0; i < objects->size(); ++i) CheckFields(i, (*objects)[i]);
    // Level checks rely on values that read properly, so a single earlier problem holds them back.
    // Templates are not checked on their own here.
    if (pending_.empty() && doc_.kind == LevelDocument::Kind::Level) RunLevelChecks();
    return pending_.empty();
  }

  LevelProblems TakeProblems() {
    // One more pass over the text finds the lines, only when a problem needs one.
    std::vector<JsonPath> paths;
    // A problem that already has its line gets an empty path, which keeps the list in step with
    // pending_: lines[i] belongs to pending_[i].
    for (auto& p : pending_) paths.push_back(p.problem.line == 0 ? p.path : JsonPath{});
    if (std::any_of(paths.begin(), paths.end(), [](const JsonPath& p) { return !p.empty(); })) {
      std::vector<int> lines = JsonLines::Find(text_, paths);
      for (size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].problem.line == 0) pending_[i].problem.line = lines[i];
    }
    // Stable, so problems on the same line keep the order in which they were found. Those without
    // a known line are 0 and come first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.problem.line < b.problem.line; });
    LevelProblems out;
    std::set<std::string> seen;
    auto add = [&](const LevelProblem& p) {
      // Compared by the printed text, so a broken template placed ten times has its own problems
      // listed once.
      if (seen.insert(p.ToString()).second) out.push_back(p);
    };
    for (auto& p : pending_) {
      add(p.problem);
      for (auto& n : p.nested) add(n);
    }
    return out;
  }

 private:
  bool Parse() {
    JsonTextError error;
    if (JsonText::Parse(text_, doc_.json, error)) return true;
    // The parser supplies the line itself, so no path is given.
    pending_.push_back({LevelProblem{doc_.file, error.line, "", "", "", error.message}, {}, {}});
    return false;
  }

  void Problem(const At& at, std::string object, std::string component, std::string field, std::string message,
               LevelProblems nested = {}) {
    LevelProblem p{doc_.file, 0, std::move(object), std::move(component), std::move(field), std::move(message)};
    // The path is spelt out now because the At chain lives on the callers' stack and is gone by
    // the time lines are looked up.
    pending_.push_back({std::move(p), at.Path(), std::move(nested)});
  }

  static const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  void CheckKeys(const Json& object, const std::vector<std::string>& allowed, const At& at,
                 const std::string& label, const std::string& component) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      UnknownKey(it.key(), allowed, at, label, component);
    }
  }
  void CheckKeys(const Members& members, const std::vector<std::string>& allowed, const At& at,
                 const std::string& label, const std::string& component) {
    for (const std::string* key : members.unknown()) UnknownKey(*key, allowed, at, label, component);
  }
  void UnknownKey(const std::string& key, const std::vector<std::string>& allowed, const At& at,
                  const std::string& label, const std::string& component) {
    Problem(at.Key(key), label, component, key, "unknown key" + Suggest(key, allowed));
  }

  // --- the file's own keys ---

  void ReadTop() {
    bool level = doc_.kind == LevelDocument::Kind::Level;
    CheckKeys(doc_.json, level ? kLevelKeys : kTemplateKeys, kFile, "", "");
    // The default when no name is given: "content/levels/a.json" is called "a".
    doc_.name = fs::path(doc_.file).stem().string();
    if (const Json* name = Member(doc_.json, "name")) {
      if (name->is_string())
        doc_.name = name->get<std::string>();
      else
        Problem(kFile.Key("name"), "", "", "name", "expected a string");
    }
    if (!level) return;
    doc_.settings.file = doc_.file;
    // Has to come before "ignoreCollisions", whose names are turned into indices of this list.
    if (const Json* layers = Member(doc_.json, "layers")) ReadLayers(*layers);
    if (const Json* ignore = Member(doc_.json, "ignoreCollisions")) ReadIgnoredCollisions(*ignore);
    if (const Json* gravity = Member(doc_.json, "gravity")) {
      if (auto g = ReadVector(*gravity, kFile.Key("gravity"), "", "gravity")) doc_.settings.gravity = *g;
    }
  }

  void ReadLayers(const Json& layers) {
    if (!layers.is_array() || layers.empty() || layers.size() > kMaxLayers) {
      Problem(kFile.Key("layers"), "", "", "layers", "expected a list of 1 to 32 layer names");
      return;
    }
    doc_.settings.layers.clear();
    for (size_t i = 0; i < layers.size(); ++i) {
      const Json& l = layers[i];
      if (!l.is_string() || l.get<std::string>().empty()) {
        Problem(kFile.Key("layers").Index(i), "", "", "layers", "expected a layer name");
        continue;
      }
      // Only the names before this one are in the list yet, so a match means a repeat. The name is
      // added all the same; the level is already refused and reading goes on to find further
      // problems.
      if (doc_.settings.LayerIndex(l.get<std::string>()) >= 0)
        Problem(kFile.Key("layers").Index(i), "", "", "layers", "layer \"" + l.get<std::string>() + "\" listed twice");
      doc_.settings.layers.push_back(l.get<std::string>());
    }
  }

  void ReadIgnoredCollisions(const Json& pairs) {
    if (!pairs.is_array()) {
      Problem(kFile.Key("ignoreCollisions"), "", "", "ignoreCollisions", "expected a list of pairs of layer names");
      return;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
      const Json& p = pairs[i];
      const At list = kFile.Key("ignoreCollisions");
      const At path = list.Index(i);
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
        Problem(path, "", "", "ignoreCollisions", "expected a pair of layer names");
        continue;
      }
      // Both names are looked up before reporting, so a pair with two unknown layers gives two
      // problems. The settings store the pair as layer indices, not names.
      int a = doc_.settings.LayerIndex(p[0].get<std::string>());
      int b = doc_.settings.LayerIndex(p[1].get<std::string>());
      for (auto [index, name] : {std::pair{a, p[0]}, std::pair{b, p[1]}})
        if (index < 0) Problem(path, "", "", "ignoreCollisions", "unknown layer \"" + name.get<std::string>() + "\"");
      if (a >= 0 && b >= 0) doc_.settings.ignoredCollisions.push_back({a, b});
    }
  }

  std::optional<Vec3> ReadVector(const Json& value, const At& path, const std::string& label,
                                 const std::string& key) {
    // get_ptr gives null when the value is not an array, which the next test turns into the
    // ordinary message.
    const Json::array_t* items = value.get_ptr<const Json::array_t*>();
    if (items && items->size() == 3 &&
        std::all_of(items->begin(), items->end(), [](const Json& v) { return v.is_number(); })) {
      Vec3 v{(*items)[0].get<float>(), (*items)[1].get<float>(), (*items)[2].get<float>()};
      // Tested after the conversion to float, because a number such as 1e300 is finite as a double
      // but does not fit a float.
      if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return v;
    }
    Problem(path, label, "", key, "expected an array of 3 numbers");
    return std::nullopt;
  }

  // --- objects ---

  std::string Label(size_t index) const { return ObjectLabel(doc_, index); }

  // Checks across fields and objects, on a level whose fields read clean.
  void RunLevelChecks() {
    // Errors join pending_ and make Read fail; warnings go to the document and leave the result
    // alone.
    std::vector<LevelCheckContext::Finding> findings = LevelChecks::Run(doc_);
    std::vector<JsonPath> warningPaths;
    for (auto& f : findings) {
      if (!f.warning) {
        pending_.push_back({f.problem, f.path, {}});
        continue;
      }
      doc_.warnings.push_back(f.problem);
      warningPaths.push_back(f.path);
    }
    if (warningPaths.empty()) return;  // finding lines is a second parse of the whole text
    std::vector<int> lines = JsonLines::Find(text_, warningPaths);
    // Matching by position works because RunLevelChecks is what fills doc_.warnings, in the same
    // order as warningPaths.
    for (size_t i = 0; i < lines.size(); ++i) doc_.warnings[i].line = lines[i];
  }

  // Fills entry index from its JSON. The name and id are read first because the label used in
  // later messages is made from them, and the template is read before the components and inner
  // objects that depend on it.
  void ReadObject(size_t index, const Json& o) {
    const At objects = kFile.Key("objects");
    const At at = objects.Index(index);
    ObjectEntry& e = doc_.objects[index];
    if (!o.is_object()) {
      Problem(at, "#" + std::to_string(index), "", "", "expected an object");
      return;
    }
    auto path = [&at](const char* key) { return at.Key(key); };
    const Members m(o, kObjectTable);
    // Only a proper string is taken here; the complaint about a wrong type waits until the label
    // is known.
    if (const Json* name = m[kName]) {
      if (name->is_string()) e.nameSet = name->get<std::string>();
    }
    if (const Json* id = m[kId]) ReadId(index, *id, path("id"));
    std::string label = Label(index);
    CheckKeys(m, kObjectKeys, at, label, "");
    if (const Json* name = m[kName]; name && !name->is_string())
      Problem(path("name"), label, "", "name", "expected a string");
    // Without a name the object is called by its id, and without either "GameObject". nameSet
    // stays empty then, so an instance can still tell that the file gave no name.
    e.name = e.nameSet.value_or(e.id.empty() ? "GameObject" : e.id);
    if (const Json* tag = m[kTag]) {
      if (tag->is_string())
        e.tagSet = e.tag = tag->get<std::string>();
      else
        Problem(path("tag"), label, "", "tag", "expected a string");
    }
    if (const Json* parent = m[kParent]) {
      if (parent->is_string() && !parent->get_ref<const std::string&>().empty())
        e.parentId = parent->get<std::string>();
      else if (!parent->is_null())
        Problem(path("parent"), label, "", "parent", "expected the id of another object");
    }
    ReadPlacement(e, m, at, label);
    // Must come before ReadComponents and ReadInner, which both look at e.instanceOf.
    if (const Json* t = m[kTemplate]) ReadInstance(e, *t, path("template"), label);
    if (const Json* components = m[kComponents]) ReadComponents(e, label, *components, path("components"));
    // The last argument tells whether the key was written, not whether the template loaded. A
    // template that failed to load is therefore not also reported as missing.
    if (const Json* inner = m[kInner]) ReadInner(e, *inner, path("inner"), label, m[kTemplate]);
  }

  // The values an object and an inner object of an instance share.
  void ReadPlacement(ObjectEntry& e, const Members& m, const At& at, const std::string& label) {
    auto path = [&at](const char* key) { return at.Key(key); };
    if (const Json* active = m[kActive]) {
      if (active->is_boolean())
        e.activeSet = e.active = active->get<bool>();
      else
        Problem(path("active"), label, "", "active", "expected true or false");
    }
    if (const Json* layer = m[kLayer]) ReadLayer(e, *layer, path("layer"), label);
    // An unreadable vector leaves the value unset, the same as an absent one, but with its problem
    // recorded.
    if (const Json* p = m[kPosition]) e.position = ReadVector(*p, path("position"), label, "position");
    if (const Json* r = m[kRotation]) e.rotation = ReadVector(*r, path("rotation"), label, "rotation");
    if (const Json* s = m[kScale]) e.scale = ReadVector(*s, path("scale"), label, "scale");
  }

  // "inner": { "<id in the template>[/<id in a nested template>...]": { changes } }
  void ReadInner(ObjectEntry& e, const Json& inner, const At& at, const std::string& label, bool hasTemplate) {
    if (!hasTemplate) {
      Problem(at, label, "", "inner", "only a template instance has inner objects");
      return;
    }
    if (!inner.is_object()) {
      Problem(at, label, "", "inner", "expected an object of inner ids and their changes");
      return;
    }
    if (!e.instanceOf) return;  // the template's own problem is reported
    const LevelDocument& tmpl = e.instanceOf->document();
    for (auto it = inner.begin(); it != inner.end(); ++it) {
      const At path = at.Key(it.key());
      const std::string innerLabel = label + "/" + it.key();
      // The template's targets already include the objects of templates nested in it, so a path
      // such as "gate/guardL" is found in one look-up.
      auto target = tmpl.targets.find(it.key());
      if (target == tmpl.targets.end()) {
        std::vector<std::string> known;
        for (auto& [id, unused] : tmpl.targets) known.push_back(id);
        // The targets are in an unordered map; sorting makes the suggestion the same on each run
        // when two ids are equally close.
        std::sort(known.begin(), known.end());
        Problem(path, innerLabel, "", "inner",
                "template \"" + tmpl.name + "\" has no object with id \"" + it.key() + "\"" + Suggest(it.key(), known));
        continue;
      }
      if (it.key() == RootId(tmpl)) {
        Problem(path, innerLabel, "", "inner", "the template's root is changed on the instance itself");
        continue;
      }
      const Json& changes = it.value();
      if (!changes.is_object()) {
        Problem(path, innerLabel, "", "inner", "expected an object of changes");
        continue;
      }
      // Built up completely before it is moved into e.inner at the end, so an entry that is
      // refused above leaves nothing behind.
      InnerOverride change{it.key(), {}};
      ObjectEntry& entry = change.entry;
      const Members m(changes, kInnerTable);
      CheckKeys(m, kInnerKeys, path, innerLabel, "");
      if (const Json* name = m[kName]) {
        if (name->is_string())
          entry.nameSet = entry.name = name->get<std::string>();
        else
          Problem(path.Key("name"), innerLabel, "", "name", "expected a string");
      }
      if (const Json* tag = m[kTag]) {
        if (tag->is_string())
          entry.tagSet = entry.tag = tag->get<std::string>();
        else
          Problem(path.Key("tag"), innerLabel, "", "tag", "expected a string");
      }
      ReadPlacement(entry, m, path, innerLabel);
      if (const Json* components = m[kComponents])
        ReadComponents(entry, innerLabel, *components, path.Key("components"), &target->second.types);
      e.inner.push_back(std::move(change));
    }
  }

  // An id is entered among the reference targets at once, which finds it
  // used twice; the target gets its component types once all are read.
  void ReadId(size_t index, const Json& id, const At& path) {
    if (!id.is_string() || id.get_ref<const std::string&>().empty()) {
      Problem(path, "#" + std::to_string(index), "", "id", "expected a non-empty string");
      return;
    }
    const std::string& text = id.get_ref<const std::string&>();
    // The slash joins an instance's id to its inner ids, so an object called "house/guardL" could
    // not be told apart from "guardL" inside the instance "house".
    if (text.find('/') != std::string::npos) {
      Problem(path, text, "", "id", "an id may not contain '/'");
      return;
    }
    // A repeated id leaves the first object as the target. The later object returns with an empty
    // id, which keeps RegisterTargets from entering it over the first.
    if (!doc_.targets.try_emplace(text, ReferenceTarget{static_cast<int>(index), {}}).second) {
      Problem(path, text, "", "id", "id \"" + text + "\" is used by an earlier object");
      return;
    }
    doc_.objects[index].id = text;
  }

  // Accepts an index or a name. A level checks both against its own list; a template does not know
  // its level yet, so it takes indices from 0 to 31 and keeps a name for later.
  void ReadLayer(ObjectEntry& e, const Json& layer, const At& path, const std::string& label) {
    bool level = doc_.kind == LevelDocument::Kind::Level;
    if (layer.is_number_integer()) {
      // With 3 layers in a level, 2 is accepted while 3 and -1 are refused.
      const long count = level ? static_cast<long>(doc_.settings.layers.size()) : static_cast<long>(kMaxLayers);
      // An unsigned number past the range of long is no layer either (it used to read as -1).
      const bool fits = !layer.is_number_unsigned() || layer.get<uint64_t>() < static_cast<uint64_t>(count);
      const long n = fits ? layer.get<long>() : -1;
      if (!fits || n < 0 || n >= count) {
        Problem(path, label, "", "layer", "layer " + layer.dump() + " does not exist");
        return;
      }
      e.layerSet = e.layer = static_cast<int>(n);
      return;
    }
    if (!layer.is_string()) {
      Problem(path, label, "", "layer", "expected a layer name");
      return;
    }
    std::string name = layer.get<std::string>();
    if (!level) {
      // Only layerName is filled; layer and layerSet stay as they were, because the index depends
      // on the level the template is placed in.
      e.layerName = name;
      AddLayerName(name);
      return;
    }
    int index = doc_.settings.LayerIndex(name);
    if (index < 0) {
      Problem(path, label, "", "layer",
              "unknown layer \"" + name + "\"" + Suggest(name, doc_.settings.layers));
      return;
    }
    e.layerSet = e.layer = index;
  }

  // Keeps the names unique and in the order of first use.
  void AddLayerName(const std::string& name) {
    auto& names = doc_.layerNames;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }

  void ReadInstance(ObjectEntry& e, const Json& reference, const At& path, const std::string& label) {
    AssetLibrary& library = AssetLibrary::Instance();
    const AssetLibrary::Kind* kind = library.FindKind(AssetTypeKey<Template>());
    if (!kind || !reference.is_string()) {
      Problem(path, label, "", "template", "expected a template name or path");
      return;
    }
    try {
      auto base = std::static_pointer_cast<const Template>(library.Load(*kind, reference, doc_.content));
      e.instanceOf = std::dynamic_pointer_cast<const LevelTemplate>(base);
    } catch (const AssetError& error) {
      Problem(path, label, "", "template", error.what(), error.problems);
      return;
    }
    const LevelDocument& inner = e.instanceOf->document();
    // The placed template's list already covers its own nested templates, so one level of looking
    // is enough. A template passes the names up to whoever places it, and a level must have them
    // in its list.
    for (auto& name : inner.layerNames) {
      if (doc_.kind == LevelDocument::Kind::Template) {
        AddLayerName(name);
      } else if (doc_.settings.LayerIndex(name) < 0) {
        Problem(path, label, "", "template",
                "template \"" + inner.name + "\" uses layer \"" + name + "\", which this level does not list");
      }
    }
  }

  // existing: for an inner object, the types it has; its list may name only those.
  void ReadComponents(ObjectEntry& object, const std::string& label, const Json& list, const At& at,
                      const std::vector<const ComponentType*>* existing = nullptr) {
    // Makes one entry for each list element, good or bad. CheckComponentFields later uses the
    // position in this vector to build the JSON path, so skipping a bad element would give the
    // problems after it wrong lines.
    if (!list.is_array()) {
      Problem(at, label, "", "components", "expected a list of components");
      return;
    }
    auto& entries = object.components;
    for (size_t k = 0; k < list.size(); ++k) {
      const At path = at.Index(k);
      const Json& c = list[k];
      ComponentEntry entry;
      if (!c.is_object()) {
        Problem(path, label, "", "", "expected a component {\"type\": ...}");
        entries.push_back(entry);
        continue;
      }
      const Members m(c, kComponentTable);
      const Json* type = m[kType];
      // Empty when the type is missing or not a string, which makes the messages leave the
      // component out.
      std::string typeName = type && type->is_string() ? type->get<std::string>() : "";
      CheckKeys(m, kComponentKeys, path, label, typeName);
      if (!type || !type->is_string()) {
        Problem(path.Key("type"), label, "", "type", "expected a component type name");
      } else if (!(entry.type = FindType(typeName))) {
        Problem(path.Key("type"), label, typeName, "", "unknown component type" + Suggest(typeName, ComponentNames()));
      } else if (existing) {
        if (std::find(existing->begin(), existing->end(), entry.type) == existing->end()) {
          Problem(path.Key("type"), label, typeName, "", "the inner object has no " + typeName);
          // Cleared so that the fields of a component the object lacks are not checked as well.
          entry.type = nullptr;
        }
      } else if (!entry.type->create && !object.instanceOf) {
        Problem(path.Key("type"), label, typeName, "", "this component type cannot be made from a level");
      }
      if (const Json* enabled = m[kEnabled]) {
        if (enabled->is_boolean())
          entry.enabledGiven = true, entry.enabled = enabled->get<bool>();
        else
          Problem(path.Key("enabled"), label, typeName, "enabled", "expected true or false");
      }
      if (const Json* fields = m[kFields]) {
        if (fields->is_object())
          entry.fields = fields;
        else
          Problem(path.Key("fields"), label, typeName, "fields", "expected an object of field values");
      }
      entries.push_back(entry);
    }
  }

  // A level names a few types thousands of times: each is asked of the
  // registry (a search by name among every type) once.
  const ComponentType* FindType(const std::string& name) {
    // Unknown names are not remembered and are asked of the registry again.
    if (auto it = types_.find(name); it != types_.end()) return it->second;
    const ComponentType* type = ComponentRegistry::Instance().Find(name);
    if (type) types_.emplace(name, type);
    return type;
  }

  // --- what references may name ---

  void RegisterTargets() {
    // Replaces the bare entries made by ReadId with ones that list component types, and adds the
    // inner objects of instances. An object without an id is left out, since nothing can refer to
    // it.
    for (size_t i = 0; i < doc_.objects.size(); ++i) {
      const ObjectEntry& e = doc_.objects[i];
      if (e.id.empty()) continue;
      ReferenceTarget target{static_cast<int>(i), {}};
      if (e.instanceOf) {
        // The root of a template answers to the instance's own id. If it has an id in its file,
        // its types are taken from the template's targets; otherwise RootTypes collects them.
        const LevelDocument& inner = e.instanceOf->document();
        target.types = inner.targets.count(RootId(inner)) ? inner.targets.at(RootId(inner)).types
                                                          : RootTypes(inner);
        // With an instance "house", the template's "guardL" becomes "house/guardL" and its
        // "gate/guardL" becomes "house/gate/guardL". The object index is -1 because these objects
        // have no entry in this document.
        for (auto& [innerId, innerTarget] : inner.targets)
          if (innerId != RootId(inner))
            doc_.targets[e.id + "/" + innerId] = ReferenceTarget{-1, innerTarget.types};
      }
      // Adds the types listed in this file to those of the template, without repeating one that
      // both have.
      for (auto& c : e.components)
        if (c.type && std::find(target.types.begin(), target.types.end(), c.type) == target.types.end())
          target.types.push_back(c.type);
      doc_.targets[e.id] = std::move(target);
    }
  }

  // Needs a document with at least one object; Read refuses templates that have none. The id may
  // be empty.
  static const std::string& RootId(const LevelDocument& doc) { return doc.objects.front().id; }
  // The root may itself be an instance of another template, so its types are followed down
  // recursively, with the innermost template's types placed first.
  static std::vector<const ComponentType*> RootTypes(const LevelDocument& doc) {
    std::vector<const ComponentType*> types;
    for (auto& c : doc.objects.front().components)
      if (c.type) types.push_back(c.type);
    if (doc.objects.front().instanceOf) {
      auto nested = RootTypes(doc.objects.front().instanceOf->document());
      types.insert(types.begin(), nested.begin(), nested.end());
    }
    return types;
  }

  // Reports one problem at most for an object: a template root with a parent, an unknown parent,
  // or a loop, in that order.
  void CheckParents() {
    bool isTemplate = doc_.kind == LevelDocument::Kind::Template;
    const std::vector<bool> loops = ObjectsOnParentLoops();
    for (size_t i = 0; i < doc_.objects.size(); ++i) {
      const ObjectEntry& e = doc_.objects[i];
      if (e.parentId.empty()) continue;
      const At objects = kFile.Key("objects");
      const At object = objects.Index(i);
      const At path = object.Key("parent");
      if (isTemplate && i == 0) {
        Problem(path, Label(i), "", "parent", "the first object of a template is its root and has no parent");
        continue;
      }
      // Inner objects of instances are in the table as well, so "house/guardL" is a valid parent.
      if (!doc_.targets.count(e.parentId)) {
        Problem(path, Label(i), "", "parent", "no object with id \"" + e.parentId + "\"");
        continue;
      }
      if (loops[i]) Problem(path, Label(i), "", "parent", "the parent chain loops back to this object");
    }
  }

  // The parent of object i in this document, or -1 (none, unknown, or an
  // object inside a template instance: a chain ends there).
  long ParentIndex(size_t i) const {
    const std::string& parent = doc_.objects[i].parentId;
    // An id in this file cannot contain a slash, so one in the parent's name means an object
    // inside an instance.
    if (parent.empty() || parent.find('/') != std::string::npos) return -1;
    auto it = doc_.targets.find(parent);
    return it == doc_.targets.end() ? -1 : it->second.object;
  }

  // Which objects sit on a loop of parents. Each object is walked once: a
  // walk stops at an object an earlier walk settled, so a long chain costs
  // its length, not its length squared.
  std::vector<bool> ObjectsOnParentLoops() const {
    // OnWalk marks objects of the walk in progress and Settled those of finished walks. Only
    // meeting an OnWalk object proves a new loop; meeting a Settled one means the rest of the
    // chain has been judged already.
    enum class State : unsigned char { Unseen, OnWalk, Settled };
    const size_t n = doc_.objects.size();
    std::vector<State> state(n, State::Unseen);
    std::vector<bool> onLoop(n, false);
    std::vector<size_t> walk;
    for (size_t start = 0; start < n; ++start) {
      walk.clear();
      long i = static_cast<long>(start);
      while (i >= 0 && state[static_cast<size_t>(i)] == State::Unseen) {
        WorkCounter::Add();
        state[static_cast<size_t>(i)] = State::OnWalk;
        walk.push_back(static_cast<size_t>(i));
        i = ParentIndex(static_cast<size_t>(i));
      }
      // Back at an object of this walk: it and those after it form a loop.
      if (i >= 0 && state[static_cast<size_t>(i)] == State::OnWalk)
        for (auto it = std::find(walk.begin(), walk.end(), static_cast<size_t>(i)); it != walk.end(); ++it)
          onLoop[*it] = true;
      // Must wait until the loop has been marked, because OnWalk is what tells this walk from
      // earlier ones.
      for (size_t w : walk) state[w] = State::Settled;
    }
    return onLoop;
  }

  // --- field values ---

  void CheckFields(size_t index, const Json& o) {
    // ReadObject has already reported this element.
    if (!o.is_object()) return;
    const ObjectEntry& e = doc_.objects[index];
    const At objects = kFile.Key("objects"), object = objects.Index(index);
    // The paths and labels are built again just as in the first pass, so problems from both passes
    // name the object alike.
    CheckComponentFields(e, object.Key("components"), Label(index));
    const At inner = object.Key("inner");
    for (const InnerOverride& change : e.inner)
      CheckComponentFields(change.entry, inner.Key(change.path).Key("components"), Label(index) + "/" + change.path);
  }

  void CheckComponentFields(const ObjectEntry& e, const At& components, const std::string& label) {
    for (size_t k = 0; k < e.components.size(); ++k) {
      const ComponentEntry& c = e.components[k];
      // Without a type there are no fields to compare with; the reason was reported when the
      // component was read.
      if (!c.type || !c.fields) continue;
      const At component = components.Index(k), fields = component.Key("fields");
      for (auto it = c.fields->begin(); it != c.fields->end(); ++it) {
        const At path = fields.Key(it.key());
        const FieldInfo* field = c.type->FindField(it.key());
        if (!field) {
          Problem(path, label, c.type->name, it.key(),
                  "unknown field" + Suggest(it.key(), FieldNames(*c.type)));
          continue;
        }
        // A field that has no check function accepts its value here without a test.
        if (!field->check) continue;
        // A fresh context for each field keeps the nested problems of one failed asset from being
        // attached to the next field. The asset memo is shared by the whole read.
        CheckContext context(doc_, assets_);
        try {
          field->check(it.value(), context);
        } catch (const FieldError& error) {
          Problem(path, label, c.type->name, it.key(), error.what(), context.nested);
        } catch (const std::exception& error) {
          Problem(path, label, c.type->name, it.key(), error.what(), context.nested);
        }
      }
    }
  }

  std::string_view text_;
  LevelDocument& doc_;
  std::vector<Pending> pending_;
  std::unordered_map<std::string, const ComponentType*> types_;
  AssetMemo assets_;
};

}  // namespace

// Returns the document or null. On failure the problems found are added behind those already in
// the list, so a caller can gather several files in one.
LevelDocumentPtr LevelReader::ReadText(std::string_view text, const std::string& displayName,
                                       LevelDocument::Kind kind, const ContentRoot& content,
                                       LevelProblems& problems) {
  auto doc = std::make_shared<LevelDocument>();
  doc->kind = kind;
  doc->file = displayName;
  // Set before reading, because templates and assets named in the text are loaded from this
  // content folder while the Reader runs.
  doc->content = content;
  Reader reader(text, *doc);
  if (reader.Read()) return doc;
  LevelProblems found = reader.TakeProblems();
  problems.insert(problems.end(), found.begin(), found.end());
  return nullptr;
}

// Reads the file up to a size limit and passes its text on. A file that cannot be read gives one
// problem without a line, under the same display name that later messages use.
LevelDocumentPtr LevelReader::ReadFile(const fs::path& file, LevelDocument::Kind kind, const ContentRoot& content,
                                       LevelProblems& problems) {
  std::string shown = ContentRoot::Display(file);
  std::string text, error;
  if (!BoundedFile::Read(file, LevelReader::kMaxFileBytes, text, error)) {
    problems.push_back({shown, 0, "", "", "", error});
    return nullptr;
  }
  return ReadText(text, shown, kind, content, problems);
}

}  // namespace engine

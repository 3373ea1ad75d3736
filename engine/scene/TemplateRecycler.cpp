#include "engine/scene/TemplateRecycler.h"

#include <algorithm>
#include <charconv>

#include "engine/scene/Scene.h"
#include "engine/scene/SmallBlockPool.h"

namespace engine {

// Like its objects and components, it and its lists come from the small-block
// pool: a copy made while a shelf still grows costs few heap allocations.
struct RecycledCopy : SmallBlockNew {
  // An object's place in the copy and its state as built: all a pattern
  // keeps of it, and all a copy made from the pattern starts from.
  struct MakeUp {
    uint64_t serialOffset = 0;
    int parent = -1;  // index among the copy's objects; -1 for the root
    size_t children = 0;
    size_t components = 0;
    // As built.
    std::string name, tag;
    std::string levelId;
    std::string levelIdStem;  // "id#" when the level id carries the serial
    bool serialInLevelId = false;
    int layer = 0;
    bool activeSelf = true;
    Vec3 position{0.0f};
    Quat rotation{kIdentityRotation};
    Vec3 scale{1.0f};
  };
  struct ObjectState : MakeUp {
    GameObject* object = nullptr;         // null once it left the copy
    std::unique_ptr<GameObject> shelved;  // held here while on the shelf
  };
  struct ComponentState {
    Component* component = nullptr;
    std::shared_ptr<const Component> asBuilt;  // shared by the copies of a template
    size_t object = 0;  // index among the copy's objects
    size_t slot = 0;    // position among its object's components
    uint64_t serialOffset = 0;
    bool enabled = true;
  };

  const Template* tmpl = nullptr;
  size_t index = 0;                             // in the recycler's list
  SmallBlockVector<ObjectState> objects;        // in serial order; [0] is the root
  SmallBlockVector<ComponentState> components;  // in serial order
  uint64_t serialSpan = 0;
  size_t shelvedObjects = 0;
  bool goingBack = false;  // destroyed as built: shelved as its objects are freed
  bool broken = false;     // an object left it: freed as usual when destroyed
  bool childrenInSerialOrder = true;  // as a copy made from the pattern links them

  RecycledCopy::ObjectState* StateOf(const GameObject& o) {
    for (auto& s : objects)
      if (s.object == &o) return &s;
    return nullptr;
  }
};

TemplateRecycler::TemplateRecycler(Scene& scene) : scene_(scene) {}
TemplateRecycler::~TemplateRecycler() = default;

GameObject* TemplateRecycler::Instantiate(const TemplatePtr& tmpl, const Vec3& position, const Quat& rotation,
                                          Transform* parent) {
  if (!tmpl) return nullptr;
  Shelf& shelf = shelves_[tmpl.get()];
  if (!shelf.tmpl) shelf.tmpl = tmpl;
  if (!shelf.copies.empty()) {
    RecycledCopy* copy = shelf.copies.back();
    shelf.copies.pop_back();
    return Revive(*copy, position, rotation, parent);
  }
  if (shelf.pattern) return Revive(*MakeFromPattern(*shelf.pattern), position, rotation, parent);
  scene_.BeginBatch();
  GameObject* root = tmpl->Build(scene_, parent);
  if (root) {
    Record(*root, shelf);
    root->transform().SetPositionAndRotation(position, rotation);
  }
  scene_.EndBatch();
  return root;
}

size_t TemplateRecycler::shelvedCount(const Template& tmpl) const {
  auto it = shelves_.find(&tmpl);
  return it == shelves_.end() ? 0 : it->second.copies.size();
}

// Taken right after the build, before any hook: the state a reuse restores.
RecycledCopy* TemplateRecycler::Record(GameObject& root, Shelf& shelf) {
  auto copy = std::make_unique<RecycledCopy>();
  copy->tmpl = shelf.tmpl.get();
  std::vector<GameObject*> tree{&root};
  for (size_t i = 0; i < tree.size(); ++i)
    for (Transform* child : tree[i]->transform_.children_) tree.push_back(&child->gameObject());
  std::sort(tree.begin(), tree.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  if (tree.front() != &root) return nullptr;  // reviving root first must keep the build's order

  uint64_t first = root.serial_, last = root.serial_;
  for (size_t i = 0; i < tree.size(); ++i) {
    GameObject& o = *tree[i];
    RecycledCopy::ObjectState s;
    s.object = &o;
    s.serialOffset = o.serial_;
    if (i > 0) {
      auto parent = std::find(tree.begin(), tree.end(), &o.transform_.parent_->gameObject());
      s.parent = static_cast<int>(parent - tree.begin());
    }
    s.children = o.transform_.children_.size();
    for (size_t k = 1; k < s.children; ++k)
      if (o.transform_.children_[k - 1]->gameObject().serial_ > o.transform_.children_[k]->gameObject().serial_)
        copy->childrenInSerialOrder = false;
    s.components = o.components_.size();
    s.name = o.name_;
    s.tag = o.tag_;
    s.levelId = o.levelId_;
    const std::string suffix = "#" + std::to_string(o.serial_);
    if (o.levelId_.size() > suffix.size() && o.levelId_.ends_with(suffix)) {
      s.levelIdStem = o.levelId_.substr(0, o.levelId_.size() - suffix.size() + 1);
      s.serialInLevelId = true;
    }
    s.layer = o.layer_;
    s.activeSelf = o.activeSelf_;
    s.position = o.transform_.localPosition_;
    s.rotation = o.transform_.localRotation_;
    s.scale = o.transform_.localScale_;
    for (size_t k = 0; k < o.components_.size(); ++k) {
      Component& c = *o.components_[k];
      RecycledCopy::ComponentState cs;
      cs.asBuilt = c.CopyState();
      if (!cs.asBuilt) return nullptr;  // a type that cannot be reset: an ordinary object
      cs.component = &c;
      cs.object = i;
      cs.slot = k;
      cs.serialOffset = c.serial_;
      cs.enabled = c.enabled_;
      first = std::min(first, c.serial_);
      last = std::max(last, c.serial_);
      copy->components.push_back(std::move(cs));
    }
    first = std::min(first, o.serial_);
    last = std::max(last, o.serial_);
    copy->objects.push_back(std::move(s));
  }
  std::sort(copy->components.begin(), copy->components.end(),
            [](const auto& a, const auto& b) { return a.serialOffset < b.serialOffset; });
  for (auto& s : copy->objects) s.serialOffset -= first;
  for (auto& cs : copy->components) cs.serialOffset -= first;
  copy->serialSpan = last - first + 1;
  if (!shelf.pattern && copy->childrenInSerialOrder && shelf.tmpl->buildsAlike()) {
    auto pattern = std::make_shared<RecycledCopy>();
    pattern->tmpl = copy->tmpl;
    pattern->serialSpan = copy->serialSpan;
    for (const auto& s : copy->objects) {
      RecycledCopy::ObjectState p;
      static_cast<RecycledCopy::MakeUp&>(p) = s;
      pattern->objects.push_back(std::move(p));
    }
    for (const auto& cs : copy->components) {
      RecycledCopy::ComponentState p = cs;
      p.component = nullptr;  // the pattern holds no live component
      pattern->components.push_back(std::move(p));
    }
    shelf.pattern = std::move(pattern);
  }
  for (auto& s : copy->objects) s.object->recycled_ = copy.get();
  copy->index = copies_.size();
  copies_.push_back(std::move(copy));
  return copies_.back().get();
}

// A copy as the template's builder would make it, put together from the
// pattern's make-up and state copies; Revive then gives it serials, ids and
// placement and brings it into the scene. It takes no serial here.
RecycledCopy* TemplateRecycler::MakeFromPattern(const RecycledCopy& pattern) {
  auto copy = std::make_unique<RecycledCopy>();
  copy->tmpl = pattern.tmpl;
  copy->serialSpan = pattern.serialSpan;
  copy->objects.reserve(pattern.objects.size());
  for (const auto& p : pattern.objects) {
    RecycledCopy::ObjectState s;
    static_cast<RecycledCopy::MakeUp&>(s) = p;
    s.shelved = std::make_unique<GameObject>(scene_, p.name);
    s.object = s.shelved.get();
    s.object->levelId_ = p.levelId;
    s.object->components_.reserve(p.components);
    s.object->recycled_ = copy.get();
    copy->objects.push_back(std::move(s));
  }
  // Children in serial order, as the builder parented them.
  for (auto& s : copy->objects)
    if (s.parent >= 0) {
      Transform& parent = copy->objects[static_cast<size_t>(s.parent)].object->transform_;
      s.object->transform_.parent_ = &parent;
      parent.children_.push_back(&s.object->transform_);
    }
  copy->components.resize(pattern.components.size());
  for (size_t i = 0; i < copy->objects.size(); ++i)
    for (size_t slot = 0; slot < copy->objects[i].components; ++slot)
      for (size_t k = 0; k < pattern.components.size(); ++k) {
        const auto& p = pattern.components[k];
        if (p.object != i || p.slot != slot) continue;
        std::unique_ptr<Component> component = p.asBuilt->CopyState();
        GameObject& owner = *copy->objects[i].object;
        component->owner_ = &owner;
        RecycledCopy::ComponentState& cs = copy->components[k];
        cs = {component.get(), p.asBuilt, p.object, p.slot, p.serialOffset, p.enabled};
        owner.components_.push_back(std::move(component));
      }
  copy->index = copies_.size();
  copies_.push_back(std::move(copy));
  return copies_.back().get();
}

// The copy's objects were handed back by the compaction, so they are out of
// the scene's list; they return in serial order, as a new build adds them.
GameObject* TemplateRecycler::Revive(RecycledCopy& copy, const Vec3& position, const Quat& rotation,
                                     Transform* parent) {
  Scene& scene = scene_;
  scene.BeginBatch();
  const uint64_t base = scene.nextSerial_;
  scene.nextSerial_ += copy.serialSpan;
  for (auto& s : copy.objects) {
    GameObject& o = *s.object;
    o.serial_ = base + s.serialOffset;
    o.destroyRequested_ = false;
    o.destroyQueued_ = false;
    o.name_ = s.name;
    o.tag_ = s.tag;
    o.layer_ = s.layer;
    o.activeSelf_ = s.activeSelf;
    if (s.serialInLevelId) {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, o.serial_).ptr;
      o.levelId_.assign(s.levelIdStem).append(digits, end);
    }
    Transform& t = o.transform_;
    t.localPosition_ = s.position;
    t.localRotation_ = s.rotation;
    t.localScale_ = s.scale;
    t.MarkDirty();
    scene.objects_.push_back(std::move(s.shelved));
  }
  GameObject& root = *copy.objects.front().object;
  if (parent) {
    root.transform_.parent_ = parent;
    parent->children_.push_back(&root.transform_);
  }
  root.activeInHierarchy_ = root.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
  for (size_t i = 1; i < copy.objects.size(); ++i) {
    // Parents may come later in serial order than their children: walk up.
    GameObject& o = *copy.objects[i].object;
    bool active = o.activeSelf_;
    for (const RecycledCopy::ObjectState* s = &copy.objects[i]; active && s->parent > 0;) {
      s = &copy.objects[static_cast<size_t>(s->parent)];
      active = s->activeSelf;
    }
    o.activeInHierarchy_ = active && root.activeInHierarchy_;
  }
  for (auto& cs : copy.components) {
    Component& c = *cs.component;
    c.RestoreState(*cs.asBuilt);
    c.serial_ = base + cs.serialOffset;
    c.enabled_ = cs.enabled;
    c.awoken_ = false;
    c.started_ = false;
    c.enableNotified_ = false;
    c.destroyRequested_ = false;
    c.destroyQueued_ = false;
    c.hooks_ = Component::kHookUpdate | Component::kHookLateUpdate | Component::kHookFixedUpdate;
    scene.AddToTypeLists(c);
    if (c.owner_->activeInHierarchy()) scene.Activate(c);
  }
  root.transform().SetPositionAndRotation(position, rotation);
  scene.EndBatch();
  return &root;
}

bool TemplateRecycler::DestroyedAsBuilt(const RecycledCopy& copy) const {
  for (const auto& s : copy.objects) {
    if (!s.object) return false;
    const Transform& t = s.object->transform_;
    if (t.children_.size() != s.children || s.object->components_.size() != s.components) return false;
    if (s.parent >= 0 && t.parent_ != &copy.objects[static_cast<size_t>(s.parent)].object->transform_) return false;
  }
  for (const auto& cs : copy.components)
    if (copy.objects[cs.object].object->components_[cs.slot].get() != cs.component) return false;
  return true;
}

void TemplateRecycler::Destroying(const std::vector<GameObject*>& subtree) {
  for (GameObject* o : subtree) {
    RecycledCopy* copy = o->recycled_;
    if (!copy || copy->objects.front().object != o) continue;
    if (!copy->broken && DestroyedAsBuilt(*copy))
      copy->goingBack = true;
    else
      Forget(*copy);
  }
}

bool TemplateRecycler::TakeBack(std::unique_ptr<GameObject>& object) {
  GameObject& o = *object;
  RecycledCopy* copy = o.recycled_;
  if (!copy) return false;
  RecycledCopy::ObjectState* s = copy->StateOf(o);
  if (!copy->goingBack) {
    // Destroyed apart from its copy: the copy can no longer be reset.
    copy->broken = true;
    s->object = nullptr;
    o.recycled_ = nullptr;
    return false;
  }
  o.RenewHandle();
  for (auto& c : o.components_) c->RenewHandle();
  // A surviving parent has already let go of the root.
  if (s == &copy->objects.front()) o.transform_.parent_ = nullptr;
  s->shelved = std::move(object);
  if (++copy->shelvedObjects == copy->objects.size()) {
    copy->goingBack = false;
    copy->shelvedObjects = 0;
    shelves_[copy->tmpl].copies.push_back(copy);
  }
  return true;
}

void TemplateRecycler::Forget(RecycledCopy& copy) {
  for (auto& s : copy.objects)
    if (s.object) s.object->recycled_ = nullptr;
  const size_t i = copy.index;
  copies_[i] = std::move(copies_.back());
  copies_[i]->index = i;
  copies_.pop_back();
}

void TemplateRecycler::Clear() {
  for (auto& copy : copies_)
    for (auto& s : copy->objects)
      if (s.object) s.object->recycled_ = nullptr;
  shelves_.clear();
  copies_.clear();
}

}  // namespace engine

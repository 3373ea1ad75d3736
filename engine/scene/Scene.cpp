/*
 * Takes a scene's objects and components through creation, Awake, OnEnable, Start, the per-frame
 * hooks and destruction. A new component is numbered and listed by type in ComponentAttached;
 * Activate wakes it and queues its Start, and RunPendingStarts puts it into the hook lists that
 * RunHook walks. Destruction marks first and frees later: DestroyNow and FlushDestroys set flags
 * and call hooks, and CompactLists drops the raw pointers before it frees the memory. Objects and
 * components draw serials from one counter, and the sorted lists use them to begin pruning at the
 * first entry that changed.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/scene/TemplateRecycler.h"

namespace engine {

Scene::Scene() = default;

Scene::~Scene() {
  unloading_ = true;
  if (recycler_) recycler_->Clear();
  // Components see their hooks while every system still exists.
  while (!objects_.empty()) {
    // RootObjects returns a copy, so a hook may create objects during this walk; the outer loop's
    // next round picks those up.
    for (GameObject* root : RootObjects())
      if (!root->destroyRequested_) DestroyNow(*root);
    CompactLists();
  }
  while (!systems_.empty()) systems_.pop_back();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = owned.get();
  // Serials only grow, so appending keeps objects_ sorted, which the binary search in CompactLists
  // needs.
  o->serial_ = nextSerial_++;
  objects_.push_back(std::move(owned));
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    // Set directly, without ActivationChanged: the object has no components yet, so no hook has to
    // be told.
    o->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  }
  return o;
}

GameObject* Scene::Instantiate(const Template& tmpl, Transform* parent) {
  // While the batch is open, Activate only collects components, so no Awake or OnEnable runs on a
  // half-built tree.
  BeginBatch();
  GameObject* root = tmpl.Build(*this, parent);
  EndBatch();
  return root;
}

GameObject* Scene::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  BeginBatch();
  GameObject* root = tmpl.Build(*this, parent);
  // Placed before the batch ends, so Awake and OnEnable already see the final position.
  if (root) root->transform().SetPositionAndRotation(position, rotation);
  EndBatch();
  return root;
}

GameObject* Scene::InstantiateRecycled(const TemplatePtr& tmpl, const Vec3& position, const Quat& rotation,
                                      Transform* parent) {
  if (!recycler_) recycler_ = std::make_unique<TemplateRecycler>(*this);
  return recycler_->Instantiate(tmpl, position, rotation, parent);
}

// Each scene destroys only its own objects: another scene's object would be
// freed while that scene runs, or never flushed at all.
static bool RefuseForeign(const Scene& self, const GameObject& object) {
  if (&object.scene() == &self) return false;
  std::fprintf(stderr, "engine: Destroy of \"%s\" refused: it belongs to scene \"%s\", not \"%s\"\n",
               object.name().c_str(), object.scene().name().c_str(), self.name().c_str());
  return true;
}

// Only queues: the object stays usable until FlushDestroys. A delay of zero or less means the next
// flush; at time 10 a delay of 0.5 is due at 10.5, and until then destroyQueued_ is not set by
// this call.
void Scene::Destroy(GameObject* object, float delaySeconds) {
  if (!object || RefuseForeign(*this, *object)) return;
  if (delaySeconds > 0.0f)
    delayedDestroys_.push_back({object, clock_.time() + delaySeconds});
  else {
    object->destroyQueued_ = true;
    destroyQueue_.push_back(object);
  }
}

void Scene::Destroy(Component* component) {
  if (!component || RefuseForeign(*this, component->gameObject())) return;
  component->destroyQueued_ = true;
  componentDestroyQueue_.push_back(component);
}

void Scene::EndBatch() {
  // An inner batch only lowers the count; its components wait for the outermost one.
  if (--batchDepth_ > 0) return;
  if (endingBatches_.size() <= endingDepth_) endingBatches_.emplace_back();
  // An Awake below may instantiate and so end another batch inside this one. The outer call walks
  // list 0 while the inner one gets list 1. This reference is held across such calls, so
  // endingBatches_ must not move its elements when it grows.
  std::vector<Component*>& batch = endingBatches_[endingDepth_];
  batch.swap(batch_);
  struct Nesting {
    size_t& depth;
    std::vector<Component*>& list;
    ~Nesting() {
      --depth;
      list.clear();
    }
  } nesting{++endingDepth_, batch};
  // Cleared before any hook runs, so a hook can put the same component into a later batch.
  for (Component* c : batch) c->inBatch_ = false;
  // Two passes: the batch's components on active objects are awake before the first OnEnable, so
  // OnEnable may rely on its neighbours' Awake. Those on inactive objects are left for a later
  // activation.
  for (Component* c : batch)
    if (!c->awoken_ && c->owner_->activeInHierarchy()) {
      c->awoken_ = true;
      c->Awake();
    }
  for (Component* c : batch)
    if (c->awoken_) Activate(*c);
}

// Includes objects already marked destroyed but not yet compacted; callers test the flag
// themselves.
std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform_.parent()) roots.push_back(o.get());
  return roots;
}

GameObject* Scene::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (!o->destroyRequested_ && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

// --- lifecycle plumbing ---

void Scene::ComponentAttached(Component& c) {
  c.serial_ = nextSerial_++;
  // Listed before activation, so the component is already in the type lists when its own Awake
  // runs.
  AddToTypeLists(c);
  if (c.owner_->activeInHierarchy()) Activate(c);
}

// May be called repeatedly: awoken_ lets Awake run once, and enableNotified_ pairs each OnEnable
// with one OnDisable. A disabled component on an active object still gets Awake, but no OnEnable.
void Scene::Activate(Component& c) {
  if (batchDepth_ > 0) {
    if (!c.inBatch_) {
      c.inBatch_ = true;
      batch_.push_back(&c);
    }
    return;
  }
  if (c.destroyRequested_ || !c.owner_->activeInHierarchy()) return;
  if (!c.awoken_) {
    // Set before the call, so an Awake that switches its own object off and on does not run twice.
    c.awoken_ = true;
    c.Awake();
  }
  // Tested after Awake, which may have disabled the component or its object.
  if (!c.isActiveAndEnabled() || c.enableNotified_) return;
  c.enableNotified_ = true;
  c.OnEnable();
  if (!c.started_) pendingStarts_.push_back(&c);
}

void Scene::Deactivate(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  c.OnDisable();
}

void Scene::ActivationChanged(GameObject& object, bool nowActive) {
  auto& comps = object.components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (nowActive) {
      Activate(c);
    } else {
      Deactivate(c);
      // Systems are told even if Deactivate did nothing, as for a component that was already
      // disabled.
      for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->ComponentDeactivated(c);
    }
  }
}

void Scene::ComponentEnabledChanged(Component& c) {
  // Nothing to do on an inactive object: Activate reads the enabled state when the object comes
  // on.
  if (!c.owner_->activeInHierarchy()) return;
  if (c.enabled_)
    Activate(c);
  else
    Deactivate(c);
}

// --- the frame ---

namespace {
// Holds the scene locked (inFrame) while it runs its systems and hooks.
struct FrameLock {
  explicit FrameLock(bool& flag) : locked(flag) { locked = true; }
  ~FrameLock() { locked = false; }
  FrameLock(const FrameLock&) = delete;
  FrameLock& operator=(const FrameLock&) = delete;
  bool& locked;
};
}  // namespace

// Systems are walked by index everywhere: a hook may add a system (a first
// tween started from a trigger report, say), which can move the list.
void Scene::Frame(float realSeconds) {
  FrameLock lock(inFrame_);
  int fixedSteps = clock_.BeginFrame(realSeconds);
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->PollInput(*this);            // 1
  // Before all hook lists, so a component's Start comes ahead of its first FixedUpdate, Update or
  // LateUpdate, which can follow in this same frame.
  RunPendingStarts();                                              // 2
  // May run no step at all, or several, depending on what the clock returned.
  for (int i = 0; i < fixedSteps; ++i) RunFixedStep();             // 3
  RunHook(updaters_, Component::kHookUpdate);                      // 4
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->ResumeRoutines(*this);       // 5
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->AdvanceTweens(*this);        // 6
  RunHook(lateUpdaters_, Component::kHookLateUpdate);              // 7
  // Last, so pointers held by the lists above stay valid while the hooks run.
  FlushDestroys();                                                 // 8
}

void Scene::Render() {
  FrameLock lock(inFrame_);
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->Render(*this);
}

void Scene::RunPendingStarts() {
  // Starts may create components; those wait for the next frame.
  std::vector<Component*>& pending = starting_;
  pending.swap(pendingStarts_);
  for (Component* c : pending) {
    // A component enabled, disabled and enabled again before its Start is queued twice; started_
    // drops the second entry.
    if (c->started_ || c->destroyRequested_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
    c->started_ = true;
    joining_.push_back(c);
    c->Start();
  }
  pending.clear();
  JoinHookLists(joining_);
}

// Merges the newly started into each hook list, all in serial order. Most
// are the newest components of the scene and go on the end; others (a
// pooled unit sent out) are merged in from the back, with no scratch list.
void Scene::JoinHookLists(std::vector<Component*>& started) {
  if (started.empty()) return;
  auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
  if (!std::is_sorted(started.begin(), started.end(), bySerial)) std::sort(started.begin(), started.end(), bySerial);
  // Each started component joins all three lists, whatever hooks it has; RunHook notices the ones
  // without the hook and CompactLists removes them.
  for (std::vector<Component*>* list : {&updaters_, &lateUpdaters_, &fixedUpdaters_}) {
    size_t kept = list->size();
    list->resize(kept + started.size());
    size_t joined = started.size();
    // Fills from the back, larger serial first. With 3, 9 in the list and 5, 12 joining: 12 goes
    // to index 3, 9 moves to 2, 5 goes to 1, and 3 is already in place, so the loop can stop once
    // nothing is left to join.
    for (size_t to = list->size(); joined > 0;) {
      if (kept > 0 && bySerial(started[joined - 1], (*list)[kept - 1]))
        (*list)[--to] = (*list)[--kept];
      else
        (*list)[--to] = started[--joined];
    }
  }
  started.clear();
}

void Scene::RunFixedStep() {
  clock_.BeginFixedStep();
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->BeforeFixedStep(*this);
  RunHook(fixedUpdaters_, Component::kHookFixedUpdate);
  // After the FixedUpdate hooks, so what they set is in place for this same step.
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->FixedStep(*this, clock_.fixedDeltaTime());
  clock_.EndFixedStep();
}

void Scene::RunHook(std::vector<Component*>& list, uint8_t hook) {
  // Indexing (not iterators): hooks may append components to the list.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!(c->hooks_ & hook)) {
      // The entry stays for now, since removing it would shift the list being walked. The smallest
      // such serial tells CompactLists where to start.
      firstDroppedSerial_ = std::min(firstDroppedSerial_, c->serial_);
      continue;
    }
    // Tested for each component at its turn, because an earlier hook in this walk may have
    // switched it off.
    if (!c->started_ || c->destroyRequested_ || !c->isActiveAndEnabled()) continue;
    switch (hook) {
      case Component::kHookUpdate: c->Update(); break;
      case Component::kHookLateUpdate: c->LateUpdate(); break;
      default: c->FixedUpdate(); break;
    }
  }
}

// --- destruction ---

void Scene::FlushDestroys() {
  if (!delayedDestroys_.empty()) {
    // The small tolerance absorbs rounding: an entry due at 1.5 goes when the clock reads
    // 1.4999999995. Both tests below must stay identical, or an entry could be dropped unqueued or
    // queued twice.
    double now = clock_.time();
    for (auto& d : delayedDestroys_)
      if (d.dueTime <= now + 1e-9) destroyQueue_.push_back(d.object);
    std::erase_if(delayedDestroys_, [now](const DelayedDestroy& d) { return d.dueTime <= now + 1e-9; });
  }
  bool any = false;
  // An OnDestroy may destroy more; the loop repeats until both queues are empty, so that happens
  // in this same flush.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Swapped out, so a Destroy called from a hook appends to the other list and not to the one
    // being walked.
    flushingObjects_.swap(destroyQueue_);
    for (auto& ref : flushingObjects_)
      if (GameObject* o = ref.Get(); o && !o->destroyRequested_) {
        DestroyNow(*o);
        any = true;
      }
    flushingObjects_.clear();
    flushingComponents_.swap(componentDestroyQueue_);
    for (auto& ref : flushingComponents_) {
      Component* c = ref.Get();
      if (!c || c->destroyRequested_) continue;
      // Marked before its hooks run: look-ups skip it from here on, and a second queue entry for
      // it is ignored.
      c->destroyRequested_ = true;
      componentsRemoved_ = true;
      firstDestroyedSerial_ = std::min(firstDestroyedSerial_, c->serial_);
      Deactivate(*c);
      for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->ComponentDeactivated(*c);
      if (c->awoken_) c->OnDestroy();
      for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->ComponentDestroyed(*c);
      any = true;
    }
    flushingComponents_.clear();
  }
  if (any || firstDroppedSerial_ != UINT64_MAX) CompactLists();
}

void Scene::DestroyNow(GameObject& root) {
  // These member lists are reused on each call; a hook's Destroy only queues, so it does not
  // re-enter here and overwrite them.
  std::vector<GameObject*>& subtree = subtree_;
  std::vector<GameObject*>& stack = subtreeStack_;
  subtree.clear();
  stack.assign(1, &root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    o->destroyRequested_ = true;
    auto& kids = o->transform_.children();
    // Pushed in reverse so children pop in order. A with children B and C, where B has child D,
    // gives A, B, D, C.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  if (recycler_) recycler_->Destroying(subtree);
  // Every component is marked before the first hook, so no hook in the subtree can look up a
  // neighbour that is going away.
  for (GameObject* o : subtree) {
    firstDestroyedSerial_ = std::min(firstDestroyedSerial_, o->serial_);
    for (auto& c : o->components_) {
      c->destroyRequested_ = true;
      firstDestroyedSerial_ = std::min(firstDestroyedSerial_, c->serial_);
    }
  }
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      Deactivate(c);
      for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->ComponentDeactivated(c);
    }
  // A separate pass: the whole subtree has been disabled before the first OnDestroy. A component
  // that never woke gets no OnDestroy, yet systems still hear of its end.
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) c.OnDestroy();
      for (size_t s = 0; s < systems_.size(); ++s) systems_[s].system->ComponentDestroyed(c);
    }
}

size_t Scene::NewTypeSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

// Lists stay in creation order of objects, then of components on an object:
// a component added to an object made earlier goes before later objects' ones.
void Scene::AddToTypeLists(Component& c) {
  // Compares owners first. With component 2 on object 1 and component 5 on object 4, a new
  // component 6 on object 1 lands between them.
  auto before = [](const TypedComponent& e, const Component* added) {
    const uint64_t a = e.component->owner_->serial_, b = added->owner_->serial_;
    return a != b ? a < b : e.component->serial_ < added->serial_;
  };
  for (auto& owned : typeLists_) {
    if (!owned) continue;
    TypeList& list = *owned;
    void* typed = list.cast(&c);
    if (!typed) continue;
    auto& entries = list.entries;
    // The usual case, a component of the newest object, is appended without a search.
    if (entries.empty() || before(entries.back(), &c))
      entries.push_back({&c, typed});
    else
      entries.insert(std::lower_bound(entries.begin(), entries.end(), &c, before), {&c, typed});
  }
}

void Scene::PruneTypeLists() {
  for (auto& list : typeLists_)
    if (list) std::erase_if(list->entries, [](const TypedComponent& e) { return e.component->destroyRequested_; });
}

void Scene::CompactLists() {
  // Entries before the first destroyed serial survive, and in the hook lists
  // those before the first that stopped needing its hook (new shots drop
  // theirs every frame, near the end).
  const uint64_t first = firstDestroyedSerial_;
  // With 40 the first destroyed and 25 the first dropped, hook lists are scanned from 25 and
  // objects from 40. UINT64_MAX means none: if hooks were only dropped, the object search lands on
  // the end.
  const uint64_t firstHooked = std::min(first, firstDroppedSerial_);
  firstDestroyedSerial_ = UINT64_MAX;
  firstDroppedSerial_ = UINT64_MAX;
  PruneTypeLists();  // before the components are freed below
  auto prune = [firstHooked](std::vector<Component*>& list, uint8_t hook) {
    // Needs the list sorted by serial, as JoinHookLists leaves it; remove_if keeps that order.
    auto from = std::lower_bound(list.begin(), list.end(), firstHooked,
                                 [](const Component* c, uint64_t s) { return c->serial_ < s; });
    list.erase(std::remove_if(from, list.end(), [hook](Component* c) { return c->destroyRequested_ || !(c->hooks_ & hook); }),
               list.end());
  };
  prune(updaters_, Component::kHookUpdate);
  prune(lateUpdaters_, Component::kHookLateUpdate);
  prune(fixedUpdaters_, Component::kHookFixedUpdate);
  // These hold raw pointers in queueing order, not by serial, so they are scanned whole, and
  // before anything is freed.
  std::erase_if(pendingStarts_, [](Component* c) { return c->destroyRequested_; });
  std::erase_if(batch_, [](Component* c) { return c->destroyRequested_; });

  // Unlink destroyed objects from surviving parents, then delete them. A
  // surviving object loses components only to a component's own destroy.
  const bool componentsRemoved = componentsRemoved_;
  componentsRemoved_ = false;
  // A removed component's owner may be much older than it: if component 50 goes from object 3, a
  // search for 50 would pass the owner by, so the walk starts at the beginning.
  const auto firstObject =
      componentsRemoved ? objects_.begin()
                        : std::lower_bound(objects_.begin(), objects_.end(), first,
                                           [](const std::unique_ptr<GameObject>& o, uint64_t s) { return o->serial_ < s; });
  for (auto it = firstObject; it != objects_.end(); ++it) {
    GameObject* o = it->get();
    if (!o->destroyRequested_) {
      if (componentsRemoved)
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyRequested_; });
      continue;
    }
    Transform* p = o->transform_.parent_;
    // A destroyed parent is skipped, as its child list goes with it. This loop finishes before the
    // erase below, so the parent pointers it reads are still valid.
    if (p && !p->gameObject().destroyRequested_) std::erase(p->children_, &o->transform_);
  }
  // Copies of recycled templates go back to their shelf instead of being freed.
  objects_.erase(std::remove_if(firstObject, objects_.end(),
                                [this](std::unique_ptr<GameObject>& o) {
                                  if (!o->destroyRequested_) return false;
                                  // Gets the owning pointer by reference, so the recycler can move
                                  // the object out; what it leaves is freed when the element is
                                  // overwritten or erased.
                                  if (recycler_) recycler_->TakeBack(o);
                                  return true;
                                }),
                 objects_.end());
}

}  // namespace engine

// Scene: owns the objects of a level and runs the frame.
//
// One call of Frame(dt), in this order:
//   1. systems poll input
//   2. pending Start hooks run
//   3. fixed steps, while the accumulated scaled time covers a step:
//        FixedUpdate -> systems' FixedStep (physics step, trigger and
//        particle-collision reports)
//   4. Update
//   5. timed routines whose wait has elapsed resume
//   6. tweens advance and fire their callbacks
//   7. LateUpdate
//   8. queued destroys take effect (disable, destroyed hooks, removal),
//      repeated until destroy hooks queue nothing more
// Update order is creation order. Components created during a phase join
// the next frame (after their Start).
//
// Drawing is no part of the frame: a windowed runner calls Render() after
// Frame(), and the renderers draw moving bodies between their last two
// physics steps (Clock::interpolationAlpha). Headless runs never render.
#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Template.h"
#include "engine/time/Clock.h"

namespace engine {

class TemplateRecycler;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // --- objects ---
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // As Instantiate, but once destroyed the copy is kept and handed out again,
  // reset, by a later call for the same template (see TemplateRecycler.h):
  // for effects made and destroyed many times a second.
  GameObject* InstantiateRecycled(const TemplatePtr& tmpl, const Vec3& position, const Quat& rotation,
                                  Transform* parent = nullptr);
  // Null until the first InstantiateRecycled.
  const TemplateRecycler* recycler() const { return recycler_.get(); }
  // At the end of the current frame, or after a delay in game seconds.
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component);

  // While a batch is open, new components wait; closing the outermost batch
  // runs every Awake of the batch, then every OnEnable, in creation order.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // Objects in creation order (including inactive ones and those queued for destroy).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;
  GameObject* Find(const std::string& name) const;  // first active object of that name

  // These look through a list per type the scene keeps (made on first use,
  // kept up to date as components come and go), not through every component.
  // ObjectsOfType is a view of that list, without a copy: valid until a
  // component is next added or destroyed, so a loop over it makes none.
  template <class T>
  auto ObjectsOfType(bool includeInactive = false) const {
    return ObjectsView<T>(ComponentsOfType<T>(), includeInactive);
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (T* t : ObjectsOfType<T>(includeInactive)) out.push_back(t);
    return out;
  }
  template <class T>
  T* FindObjectOfType() const {
    for (T* t : ObjectsOfType<T>())
      if (!t->destroyed()) return t;
    return nullptr;
  }

  // --- time ---
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // --- frame ---
  void Frame(float realSeconds);
  int64_t frameCount() const { return clock_.frameCount(); }
  // The systems draw the scene as the last frame left it (and run the
  // cameras' post-render hooks).
  void Render();
  // True while Frame runs: the scene is locked, and whatever would free it
  // (a level swap) waits for the frame's end.
  bool inFrame() const { return inFrame_; }
  // True while the scene is being freed: every object is switched off and
  // destroyed, and hooks that react to a disable must not take it as play.
  bool unloading() const { return unloading_; }

  // --- systems ---
  template <class T, class... Args>
  T* AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    systems_.push_back({std::type_index(typeid(T)), std::move(owned)});
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    return nullptr;
  }
  // Adds the system on first use, so a component can rely on its service.
  template <class T>
  T& RequireSystem() {
    if (T* s = GetSystem<T>()) return *s;
    if constexpr (std::is_constructible_v<T, Scene&>)
      return *AddSystem<T>(*this);
    else
      return *AddSystem<T>();
  }

  // Levels and tools may attach their own data (the level's layer names, say).
  int buildIndex() const { return buildIndex_; }
  void SetBuildIndex(int index) { buildIndex_ = index; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class TemplateRecycler;

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<SceneSystem> system;
  };
  struct TypedComponent {
    Component* component;
    void* typed;  // the component as the type asked for
  };
  // The live T's of a type list. Written out rather than made of std::views:
  // clang 14 cannot compile libstdc++ 12's range adaptors.
  template <class T>
  class ObjectsView {
    using Entries = std::vector<TypedComponent>;

   public:
    class iterator {
     public:
      using value_type = T*;
      using difference_type = std::ptrdiff_t;
      iterator() = default;
      iterator(Entries::const_iterator at, Entries::const_iterator end, bool includeInactive)
          : at_(at), end_(end), includeInactive_(includeInactive) {
        SkipHidden();
      }
      T* operator*() const { return static_cast<T*>(at_->typed); }
      iterator& operator++() {
        ++at_;
        SkipHidden();
        return *this;
      }
      iterator operator++(int) {
        iterator before = *this;
        ++*this;
        return before;
      }
      bool operator==(const iterator& other) const { return at_ == other.at_; }

     private:
      void SkipHidden() {
        while (at_ != end_ && !Shown(*at_)) ++at_;
      }
      bool Shown(const TypedComponent& e) const {
        const GameObject& o = e.component->gameObject();
        return !o.destroyed() && (includeInactive_ || o.activeInHierarchy());
      }
      Entries::const_iterator at_{}, end_{};
      bool includeInactive_ = false;
    };

    ObjectsView(const Entries& entries, bool includeInactive) : entries_(entries), includeInactive_(includeInactive) {}
    iterator begin() const { return iterator(entries_.begin(), entries_.end(), includeInactive_); }
    iterator end() const { return iterator(entries_.end(), entries_.end(), includeInactive_); }

   private:
    const Entries& entries_;
    bool includeInactive_;
  };
  using CastFn = void* (*)(Component*);
  struct TypeList {
    CastFn cast = nullptr;
    std::vector<TypedComponent> entries;
  };
  template <class T>
  static void* CastTo(Component* c) {
    return dynamic_cast<T*>(c);
  }
  // Every component of the scene that is a T, in creation order of objects,
  // then of components on an object. Made by one walk on first use; after
  // that a new component joins each list it fits (one cast per list) and a
  // destroyed one leaves them before it is freed.
  // Every type asked for has a slot of its own, the same in every scene, so
  // that finding its list is an index (it was a hash of the type's name).
  static size_t NewTypeSlot();
  template <class T>
  static size_t TypeSlot() {
    static const size_t slot = NewTypeSlot();
    return slot;
  }
  template <class T>
  const std::vector<TypedComponent>& ComponentsOfType() const {
    const size_t slot = TypeSlot<T>();
    if (slot >= typeLists_.size()) typeLists_.resize(slot + 1);
    if (!typeLists_[slot]) {
      typeLists_[slot] = std::make_unique<TypeList>();
      TypeList& list = *typeLists_[slot];
      list.cast = &CastTo<T>;
      for (auto& o : objects_)
        for (auto& c : o->components())
          if (T* t = dynamic_cast<T*>(c.get())) list.entries.push_back({c.get(), t});
    }
    return typeLists_[slot]->entries;
  }
  void AddToTypeLists(Component& c);
  void PruneTypeLists();

  struct DelayedDestroy {
    Ref<GameObject> object;
    double dueTime;
  };

  // Called by GameObject and Component.
  void ComponentAttached(Component& c);
  void ActivationChanged(GameObject& object, bool nowActive);
  void ComponentEnabledChanged(Component& c);
  void Activate(Component& c);    // Awake if needed, then OnEnable
  void Deactivate(Component& c);  // OnDisable, routines end

  void RunPendingStarts();
  void JoinHookLists(std::vector<Component*>& started);
  void RunFixedStep();
  void RunHook(std::vector<Component*>& list, uint8_t hook);
  void FlushDestroys();
  void DestroyNow(GameObject& object);
  void CompactLists();

  Clock clock_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Started components only, in serial order: one never started (on an
  // object switched off before its first frame, a pooled spare) would cost
  // the walk a cache miss a frame for nothing. A component joins at its Start.
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Component*> joining_;  // RunPendingStarts' newly started, kept for its room
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> starting_;  // RunPendingStarts' list, kept for its room
  std::vector<Component*> batch_;
  // EndBatch's lists, one per nesting (hooks may close batches of their own),
  // kept for their room; a deque keeps the outer ones in place as it grows.
  std::deque<std::vector<Component*>> endingBatches_;
  size_t endingDepth_ = 0;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  // Scratch of the destroy flush, kept so that a destroy costs no heap
  // allocation once warm (the flush is never re-entered: hooks only queue).
  std::vector<Ref<GameObject>> flushingObjects_;
  std::vector<Ref<Component>> flushingComponents_;
  std::vector<GameObject*> subtree_, subtreeStack_;
  std::vector<SystemEntry> systems_;
  std::unique_ptr<TemplateRecycler> recycler_;
  int batchDepth_ = 0;
  bool inFrame_ = false;
  bool unloading_ = false;
  // Lowest serial met in a hook list whose hook it no longer wants: the
  // compaction walks the hook lists from there (UINT64_MAX: none).
  uint64_t firstDroppedSerial_ = UINT64_MAX;
  bool componentsRemoved_ = false;  // a component was destroyed on its own (not with its object)
  // Lowest serial destroyed since the last compaction. Objects and the update
  // lists are in serial order, so compaction starts there (shots and sparks
  // die young, near the end).
  uint64_t firstDestroyedSerial_ = UINT64_MAX;
  uint64_t nextSerial_ = 1;
  uint64_t lastTransformStamp_ = 0;  // see Transform::version()
  // By type slot; empty for types this scene was not asked for. Each list
  // stays where it is while others are added: views hold on to it.
  mutable std::vector<std::unique_ptr<TypeList>> typeLists_;
  int buildIndex_ = 0;
  std::string name_;
};

}  // namespace engine

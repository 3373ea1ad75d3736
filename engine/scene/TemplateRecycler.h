// TemplateRecycler: keeps destroyed copies of templates for reuse, so that
// effects made and destroyed many times a second (shots, hit sparks) cost no
// heap once warm. A copy made by Scene::InstantiateRecycled is destroyed as
// any object is (OnDisable, OnDestroy, every system forgets it, every handle
// to it reads as empty) but is then shelved instead of freed; the next call
// for its template hands it out again reset to what the template built:
// names, tags, layers, active flags and local placements, every component's
// state copied back from a copy taken when it was first built, and fresh
// serials in the order a new build takes them, so ids, update order and
// dumps read as for a new copy. Awake, OnEnable and Start then run as usual.
//
// A copy is kept only when every component of it is BOTFORGE_RECYCLABLE and
// it is destroyed whole, as built: an object or component added, removed or
// moved out of it in play makes it an ordinary object, freed as usual.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Template.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;

// One copy of a template known to the recycler, live or shelved.
struct RecycledCopy;

class TemplateRecycler {
 public:
  explicit TemplateRecycler(Scene& scene);
  ~TemplateRecycler();
  TemplateRecycler(const TemplateRecycler&) = delete;
  TemplateRecycler& operator=(const TemplateRecycler&) = delete;

  GameObject* Instantiate(const TemplatePtr& tmpl, const Vec3& position, const Quat& rotation, Transform* parent);

  // Shelved copies of a template, ready to be handed out.
  size_t shelvedCount(const Template& tmpl) const;

  // --- called by the scene ---
  // A destroyed subtree, before its hooks run: decides which copies go back.
  void Destroying(const std::vector<GameObject*>& subtree);
  // An object about to be freed by the list compaction: takes it when it
  // belongs to a copy going back (true), else lets it go.
  bool TakeBack(std::unique_ptr<GameObject>& object);
  // The scene is closing: every copy is forgotten, shelved ones are freed.
  void Clear();

 private:
  struct Shelf {
    TemplatePtr tmpl;  // held, so that no other template takes its address
    std::vector<RecycledCopy*> copies;
    // The first copy's make-up, objects left out: further copies are made
    // from it rather than through the template's builder.
    std::shared_ptr<const RecycledCopy> pattern;
  };

  RecycledCopy* Record(GameObject& root, Shelf& shelf);
  RecycledCopy* MakeFromPattern(const RecycledCopy& pattern);
  GameObject* Revive(RecycledCopy& copy, const Vec3& position, const Quat& rotation, Transform* parent);
  bool DestroyedAsBuilt(const RecycledCopy& copy) const;
  void Forget(RecycledCopy& copy);

  Scene& scene_;
  std::unordered_map<const Template*, Shelf> shelves_;
  std::vector<std::unique_ptr<RecycledCopy>> copies_;  // live and shelved
};

}  // namespace engine

// Component: behaviour attached to a GameObject. The scene calls the hooks
// below at fixed points; a component overrides only those it needs.
//
// Lifecycle, in order:
//   Awake        once, when the object is first active in the hierarchy. When a
//                level or template is instantiated every Awake of the batch runs
//                before any Start.
//   OnEnable     each time the component becomes enabled and active.
//   Start        once, in the first frame phase after it is enabled (before its
//                first Update).
//   FixedUpdate  every physics step, before the physics world steps.
//   OnTrigger*   after the physics step: Enter once, Stay every step, Exit once.
//   OnParticleCollision  after the physics step, for each object particles hit.
//   Update / LateUpdate  every frame.
//   OnDisable    each time it stops being enabled and active (also before destroy).
//   OnDestroy    once, at the end of the frame of its destruction.
//
// Update, LateUpdate and FixedUpdate cost nothing for components that do not
// override them: the default bodies tell the scene to drop them from the list.
// The trigger hooks work the same way: once a default body has run, the
// physics world no longer calls it. Overrides must not call the base versions
// of these six.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyRequested_; }
  // Destroy() was called; it takes effect at the end of the frame.
  bool destroyQueued() const { return destroyQueued_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { hooks_ &= ~kHookUpdate; }
  virtual void LateUpdate() { hooks_ &= ~kHookLateUpdate; }
  virtual void FixedUpdate() { hooks_ &= ~kHookFixedUpdate; }
  virtual void OnTriggerEnter(Collider& /*other*/) { hooks_ &= ~kHookTriggerEnter; }
  virtual void OnTriggerStay(Collider& /*other*/) { hooks_ &= ~kHookTriggerStay; }
  virtual void OnTriggerExit(Collider& /*other*/) { hooks_ &= ~kHookTriggerExit; }
  virtual void OnParticleCollision(GameObject& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Run-time state the dump shows beside the registered fields (materials
  // changed in play, lists filled in play); adds nothing by default.
  virtual void DumpState(nlohmann::json& /*state*/) const {}

  uint64_t serial() const { return serial_; }

  static constexpr uint8_t kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4;
  static constexpr uint8_t kHookTriggerEnter = 8, kHookTriggerStay = 16, kHookTriggerExit = 32;
  uint8_t hooks() const { return hooks_; }

  // A copy of the component's state as it is now, and putting such a copy
  // back: how a template's copy is reset for reuse (see TemplateRecycler).
  // Only types declared BOTFORGE_RECYCLABLE have them (null otherwise).
  virtual std::unique_ptr<Component> CopyState() const { return nullptr; }
  virtual void RestoreState(const Component& /*copy*/) {}

 protected:
  // Copies carry the derived state only: a copy belongs to no object, and
  // assigning one leaves the lifecycle state alone.
  Component(const Component&) : Object() {}
  Component& operator=(const Component&) { return *this; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineScheduler;
  friend class TemplateRecycler;

  GameObject* owner_ = nullptr;
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable ran and OnDisable has not
  bool destroyRequested_ = false;
  bool destroyQueued_ = false;
  uint8_t hooks_ = kHookUpdate | kHookLateUpdate | kHookFixedUpdate | kHookTriggerEnter | kHookTriggerStay |
                   kHookTriggerExit;
  uint32_t hostedRoutines_ = 0;  // lets deactivation skip the routine scan
  bool inBatch_ = false;         // queued in the scene's open batch (no list scan)
};

}  // namespace engine

// In the public part of a component whose whole state is plain copyable
// values (no owned resources, no handles it takes itself before Awake) and
// whose authored fields name no object of its own template: copies of a
// template made only of such components can be reset and reused.
#define BOTFORGE_RECYCLABLE(Type)                                                                       \
  std::unique_ptr<::engine::Component> CopyState() const override { return std::make_unique<Type>(*this); } \
  void RestoreState(const ::engine::Component& copy) override { *this = static_cast<const Type&>(copy); }

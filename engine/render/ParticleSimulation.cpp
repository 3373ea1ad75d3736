/*
 * Steps the registered effects, then turns their recorded hits into OnParticleCollision calls.
 * FixedStep drives both passes: it gathers the effects that hit something in stepped_, and
 * DeliverCollisions lists the distinct objects of one effect's events and calls the components
 * beside that effect. Both passes hold objects through Ref and resolve them again right before
 * use, because a handler may destroy the effect, the object hit or another receiver.
 */
#include "engine/render/ParticleSimulation.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

void ParticleSimulation::Add(ParticleSystem& system) { systems_.push_back(&system); }

void ParticleSimulation::ComponentDestroyed(Component& component) {
  if (dynamic_cast<ParticleSystem*>(&component))
    std::erase_if(systems_, [&](const Ref<ParticleSystem>& r) { return r.Get() == &component || !r; });
}

std::vector<ParticleSystem*> ParticleSimulation::Systems() const {
  std::vector<ParticleSystem*> out;
  for (auto& r : systems_)
    if (ParticleSystem* s = r.Get(); s && s->isActiveAndEnabled()) out.push_back(s);
  return out;
}

void ParticleSimulation::FixedStep(Scene&, float dt) {
  // Simulate every effect first, then report: a report handler that spawns
  // or destroys effects cannot disturb this step's simulation.
  std::vector<Ref<ParticleSystem>>& stepped = stepped_;
  stepped.clear();
  for (auto& r : systems_) {
    ParticleSystem* s = r.Get();
    if (!s || !s->isActiveAndEnabled()) continue;
    s->ClearCollisionEvents();
    s->Simulate(dt);
    if (!s->collisionEvents().empty()) stepped.push_back(r);
  }
  for (auto& r : stepped)
    if (ParticleSystem* s = r.Get(); s && s->isActiveAndEnabled()) DeliverCollisions(*s);
  stepped.clear();
  std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
}

void ParticleSimulation::DeliverCollisions(ParticleSystem& system) {
  // The objects hit, in the order they were first hit.
  std::vector<Ref<GameObject>>& hit = hit_;
  hit.clear();
  // Hits on A, B, A leave A and B in the list, so a receiver gets two calls, not three.
  for (auto& e : system.collisionEvents())
    if (e.colliderObject && std::find(hit.begin(), hit.end(), e.colliderObject) == hit.end()) hit.push_back(e.colliderObject);

  Ref<ParticleSystem> self = &system;
  for (auto& target : hit) {
    if (!self || !self->isActiveAndEnabled()) return;
    GameObject* other = target.Get();
    if (!other) continue;
    std::vector<Ref<Component>>& receivers = receivers_;
    receivers.clear();
    // A copy of the component list, since a handler may add or remove components while the calls
    // are going on.
    for (auto& c : self->gameObject().components()) receivers.push_back(c.get());
    for (auto& receiver : receivers) {
      Component* c = receiver.Get();
      GameObject* o = target.Get();
      if (c && o && c->isActiveAndEnabled() && !c->destroyed()) c->OnParticleCollision(*o);
    }
  }
}

}  // namespace engine

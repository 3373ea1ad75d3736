#include "engine/physics/TriggerReporter.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Destroy() takes effect at the end of the frame; reports stop at once.
bool Listening(const Component& c) {
  if (c.destroyed() || c.destroyQueued() || !c.isActiveAndEnabled()) return false;
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (t->gameObject().destroyQueued()) return false;
  return true;
}
}  // namespace

void TriggerReporter::Add(Collider& a, Collider& b) {
  Pair p;
  const bool aLow = a.serial() < b.serial();
  p.lowSerial = aLow ? a.serial() : b.serial();
  p.highSerial = aLow ? b.serial() : a.serial();
  p.low = aLow ? &a : &b;
  p.high = aLow ? &b : &a;
  current_.push_back(p);
}

size_t TriggerReporter::Dispatch() {
  // Volumes that left since the last dispatch lose their pairs: no Exit, and
  // Enter again if they are back.
  if (!forgotten_.empty()) {
    std::sort(forgotten_.begin(), forgotten_.end());
    auto gone = [this](const Pair& p) {
      return std::binary_search(forgotten_.begin(), forgotten_.end(), p.lowSerial) ||
             std::binary_search(forgotten_.begin(), forgotten_.end(), p.highSerial);
    };
    std::erase_if(pairs_, gone);
    forgotten_.clear();
  }
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                 current_.end());

  // Merge the two sorted lists: only last step's is Exit, both is Stay, only this step's is Enter.
  events_.clear();
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && pairs_[i] < current_[j])) {
      events_.push_back({pairs_[i++], Kind::Exit});
    } else if (i == pairs_.size() || current_[j] < pairs_[i]) {
      events_.push_back({current_[j++], Kind::Enter});
    } else {
      events_.push_back({current_[j++], Kind::Stay});
      ++i;
    }
  }
  pairs_.swap(current_);
  current_.clear();

  size_t delivered = 0;
  for (const Event& e : events_)
    if (Deliver(e)) ++delivered;
  return delivered;
}

void TriggerReporter::Forget(const Collider& collider) { forgotten_.push_back(collider.serial()); }

bool TriggerReporter::Reportable(const Collider& c) const {
  if (!Listening(c)) return false;
  // Left during this dispatch (and perhaps back already): nothing more this step.
  return forgotten_.empty() || std::find(forgotten_.begin(), forgotten_.end(), c.serial()) == forgotten_.end();
}

bool TriggerReporter::Deliver(const Event& e) {
  // Resolved once: nothing is freed before the end of the frame.
  Collider* low = e.pair.low.Get();
  Collider* high = e.pair.high.Get();
  if (!low || !high || !Reportable(*low) || !Reportable(*high)) return false;
  // The first side's handlers, if any ran, may have switched either volume off.
  if (!Tell(*low, *high, e.kind) || (Reportable(*low) && Reportable(*high))) Tell(*high, *low, e.kind);
  return true;
}

bool TriggerReporter::Tell(Collider& self, Collider& other, Kind kind) {
  // Snapshot first: handlers may add components or switch objects. Plain
  // pointers are safe here: components are only freed at the end of the frame.
  // Components known not to handle this kind are left out.
  static constexpr uint8_t kHooks[3] = {Component::kHookTriggerEnter, Component::kHookTriggerStay,
                                        Component::kHookTriggerExit};
  const uint8_t hook = kHooks[static_cast<int>(kind)];
  auto gather = [this, hook](GameObject& o) {
    if (!(o.componentHooks() & hook)) return;
    const size_t before = receivers_.size();
    for (auto& c : o.components())
      if (c->hooks() & hook) receivers_.push_back(c.get());
    if (receivers_.size() == before) o.RefreshComponentHooks();
  };
  receivers_.clear();
  GameObject& object = self.gameObject();
  gather(object);
  if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &object) gather(body->gameObject());

  bool ran = false;
  const size_t count = receivers_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = receivers_[i];
    if (!Listening(*c)) continue;
    ran = true;
    switch (kind) {
      case Kind::Enter: c->OnTriggerEnter(other); break;
      case Kind::Stay: c->OnTriggerStay(other); break;
      case Kind::Exit: c->OnTriggerExit(other); break;
    }
  }
  receivers_.clear();
  return ran;
}

}  // namespace engine

/*
 * Runs pooled tween records from creation to release. Create binds a record to its target and
 * appends it to order_; each frame AdvanceTweens steps the live entries in that order, and Step
 * spends the delay, reads the start value, works out the fraction of the loop, writes the value
 * through Apply and fires the callbacks. A slot and a generation name a record, and Resolve gives
 * a pointer only while both still fit. Callbacks may create or kill tweens, so an end takes two
 * stages: Retire marks the record dead at once, and FreeReleased hands its slot back after the
 * pass.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Rotation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

constexpr double kEndTolerance = 1e-6;

// Offset along the punch or shake path at eased progress p: the path starts
// at zero, visits each waypoint in turn and ends on the last (zero).
Vec3 PathOffset(const std::vector<Vec3>& waypoints, float p) {
  if (waypoints.empty()) return Vec3(0.0f);
  const size_t n = waypoints.size();
  // Each waypoint closes one of n equal segments. With 4 waypoints, p = 0.375 gives position 1.5:
  // segment 1, halfway from waypoint 0 to waypoint 1. At p = 1 the position is 4, and the min
  // keeps the index at 3 with local = 1, which is the last waypoint.
  float position = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(n);
  size_t i = std::min(static_cast<size_t>(position), n - 1);
  float local = position - static_cast<float>(i);
  Vec3 from = i == 0 ? Vec3(0.0f) : waypoints[i - 1];
  return glm::mix(from, waypoints[i], local);
}

}  // namespace

TweenHandle TweenManager::Create(TweenKind kind, Object& target, float duration) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = slotCount_++;
    // Slot 255 is the last of chunk 0, so slot 256 opens chunk 1.
    if ((slot >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Tween[]>(1u << kChunkBits));
  }
  Tween& t = At(slot);
  t.kind = kind;
  t.ease = Ease::OutQuad;
  t.loopType = LoopType::Restart;
  t.alive = true;
  t.started = false;
  t.hasFrom = false;
  t.loops = 1;
  t.completedLoops = 0;
  t.duration = duration;
  t.delay = 0.0f;
  t.elapsed = 0.0;
  t.target = &target;
  t.transform = nullptr;
  t.from = t.to = Vec4(0.0f);
  t.fromRotation = t.toRotation = kIdentityRotation;
  t.waypoints.clear();
  // The generation carries on from the slot's last use instead of being reset, so handles to an
  // earlier tween in this slot stay empty.
  order_.push_back({slot, t.generation});
  ++activeCount_;
  return TweenHandle(*this, slot, t.generation);
}

Tween* TweenManager::Resolve(uint32_t slot, uint32_t generation) {
  if (slot == 0 || slot >= slotCount_) return nullptr;
  Tween& t = At(slot);
  return t.alive && t.generation == generation ? &t : nullptr;
}

void TweenManager::Kill(uint32_t slot, uint32_t generation, bool complete) {
  Tween* t = Resolve(slot, generation);
  if (!t) return;
  if (!complete || !t->target) {
    Retire(*t, slot);
    return;
  }
  // A tween completed before its first update still needs its start value: a yoyo with an even
  // loop count ends on it.
  if (!t->started) {
    if (!t->hasFrom) ReadStart(*t);
    t->started = true;
  }
  Apply(*t, EndFraction(*t));
  if (Resolve(slot, generation) != t) return;  // its setter killed it
  // Retired before the callback, so a Kill on the same handle from inside it does nothing. The
  // record keeps onComplete until FreeReleased.
  Retire(*t, slot);
  if (t->onComplete) t->onComplete();
}

int TweenManager::KillAll(const Object& target, bool complete) {
  int killed = 0;
  // Completion callbacks can append to order_ and move its storage, so the loop goes by index up
  // to the old count and copies each entry.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry e = order_[i];
    Tween* t = Resolve(e.slot, e.generation);
    if (!t || t->target.Get() != &target) continue;
    Kill(e.slot, e.generation, complete);
    ++killed;
  }
  return killed;
}

void TweenManager::AdvanceTweens(Scene& scene) {
  const float dt = scene.clock().deltaTime();
  // Tweens created by callbacks of this pass wait for the next frame.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry e = order_[i];
    if (Resolve(e.slot, e.generation)) Step(e.slot, dt);
  }
  // Entries go stale only through Retire, which also fills released_, so a frame in which nothing
  // ended skips the scan.
  if (!released_.empty()) std::erase_if(order_, [this](const Entry& e) { return !Resolve(e.slot, e.generation); });
  FreeReleased();
}

void TweenManager::Step(uint32_t slot, float dt) {
  Tween* t = &At(slot);
  const uint32_t generation = t->generation;
  if (!t->target) {  // the target died: end quietly
    Retire(*t, slot);
    return;
  }
  if (t->delay > 0.0f) {
    t->delay -= dt;
    if (t->delay > 0.0f) return;
    // The part of the frame beyond the delay still counts: with 0.01 s of delay left and a dt of
    // 0.03, the tween advances by 0.02.
    dt = -t->delay;
    t->delay = 0.0f;
  }
  if (!t->started) {
    if (!t->hasFrom) ReadStart(*t);
    t->started = true;
  }

  bool finished = false;
  float fraction = 1.0f;
  if (t->duration <= 0.0f) {
    // An endless tween without a duration never finishes; it sets its end value again on every
    // update.
    finished = t->loops >= 0;
    fraction = EndFraction(*t);
  } else {
    t->elapsed += dt;
    // The tolerance lets 50 frames of 0.02 s (a float a little under 0.02) end a 1 s tween.
    if (t->elapsed + kEndTolerance >= t->duration) {
      // Whole loops passed this frame, counted at once (a very short loop may pass thousands).
      const double passed = std::floor((t->elapsed + kEndTolerance) / t->duration);
      // How many whole loops may pass without ending the tween. Three loops of 0.5 s at elapsed
      // 1.2 give passed 2 and left 2, so it goes on with elapsed 0.2 and completedLoops 2; with
      // two loops left is 1, and it ends.
      const double left = t->loops < 0 ? passed + 1.0 : static_cast<double>(t->loops - t->completedLoops - 1);
      if (passed > left) {
        finished = true;
      } else {
        // The tolerance can count a loop slightly early, which would leave elapsed just below
        // zero.
        t->elapsed = std::max(0.0, t->elapsed - passed * t->duration);
        // Endless loops keep only the parity a yoyo needs.
        const int64_t total = static_cast<int64_t>(t->completedLoops) + static_cast<int64_t>(passed);
        t->completedLoops = static_cast<int>(t->loops < 0 ? total % 2 : total);
      }
    }
    if (finished) {
      fraction = EndFraction(*t);
    } else {
      fraction = std::clamp(static_cast<float>(t->elapsed / t->duration), 0.0f, 1.0f);
      // Mirrored before easing, so the way back retraces the values of the way out.
      if (t->loopType == LoopType::Yoyo && t->completedLoops % 2 == 1) fraction = 1.0f - fraction;
    }
  }

  Apply(*t, fraction);
  if (Resolve(slot, generation) != t) return;  // killed by its own setter
  if (t->onUpdate) t->onUpdate();
  // onUpdate may have killed the tween. A completing Kill has already fired onComplete, which must
  // not run twice.
  if (!finished || Resolve(slot, generation) != t) return;
  Retire(*t, slot);
  if (t->onComplete) t->onComplete();
}

// Where the last loop ends: a yoyo of 2 loops goes out and back and ends at 0, one of 3 loops ends
// at 1.
float TweenManager::EndFraction(const Tween& t) {
  if (t.loopType == LoopType::Yoyo && t.loops > 0 && (t.loops - 1) % 2 == 1) return 0.0f;
  return 1.0f;
}

// Single numbers use only the x component. Punch and shake keep the start scale here, and Apply
// adds the path offset to it.
void TweenManager::ReadStart(Tween& t) {
  Transform* tr = t.transform;
  switch (t.kind) {
    case TweenKind::Float: t.from.x = t.getFloat(); break;
    case TweenKind::Vector3: t.from = Vec4(t.getVec3(), 0.0f); break;
    case TweenKind::Color: t.from = t.getVec4(); break;
    case TweenKind::Position: t.from = Vec4(tr->position(), 0.0f); break;
    case TweenKind::PositionY: t.from.x = tr->position().y; break;
    case TweenKind::LocalPosition: t.from = Vec4(tr->localPosition(), 0.0f); break;
    case TweenKind::LocalScale:
    case TweenKind::PunchScale:
    case TweenKind::ShakeScale: t.from = Vec4(tr->localScale(), 0.0f); break;
    case TweenKind::Rotation: t.fromRotation = tr->rotation(); break;
    case TweenKind::LocalRotation: t.fromRotation = tr->localRotation(); break;
  }
}

void TweenManager::Apply(Tween& t, float fraction) {
  const float p = EaseValue(t.ease, fraction);
  Transform* tr = t.transform;
  const Vec3 from3(t.from), to3(t.to);
  switch (t.kind) {
    case TweenKind::Float: t.setFloat(t.from.x + (t.to.x - t.from.x) * p); break;
    case TweenKind::Vector3: t.setVec3(glm::mix(from3, to3, p)); break;
    case TweenKind::Color: t.setVec4(glm::mix(t.from, t.to, p)); break;
    case TweenKind::Position: tr->SetPosition(glm::mix(from3, to3, p)); break;
    case TweenKind::PositionY: {
      // Read afresh on each update, so changes others make to x and z survive.
      Vec3 position = tr->position();
      position.y = t.from.x + (t.to.x - t.from.x) * p;
      tr->SetPosition(position);
      break;
    }
    case TweenKind::LocalPosition: tr->SetLocalPosition(glm::mix(from3, to3, p)); break;
    case TweenKind::LocalScale: tr->SetLocalScale(glm::mix(from3, to3, p)); break;
    case TweenKind::Rotation: tr->SetRotation(Slerp(t.fromRotation, t.toRotation, p)); break;
    case TweenKind::LocalRotation: tr->SetLocalRotation(Slerp(t.fromRotation, t.toRotation, p)); break;
    case TweenKind::PunchScale:
    case TweenKind::ShakeScale: tr->SetLocalScale(from3 + PathOffset(t.waypoints, p)); break;
  }
}

void TweenManager::Retire(Tween& t, uint32_t slot) {
  // The handle reads empty at once; the record (and the callback that may be
  // running right now) is cleared only after the pass.
  t.alive = false;
  // Makes old handles and order_ entries fail in Resolve even after the slot is used again.
  ++t.generation;
  --activeCount_;
  released_.push_back(slot);
}

// Dropping the callbacks also destroys what they captured. Only from here on can Create reuse the
// slots; any earlier, a tween made in a callback could overwrite the record that Step is still
// working on.
void TweenManager::FreeReleased() {
  for (uint32_t slot : released_) {
    Tween& t = At(slot);
    t.target = nullptr;
    t.transform = nullptr;
    t.getFloat = nullptr;
    t.setFloat = nullptr;
    t.getVec3 = nullptr;
    t.setVec3 = nullptr;
    t.getVec4 = nullptr;
    t.setVec4 = nullptr;
    t.onUpdate = nullptr;
    t.onComplete = nullptr;
    freeSlots_.push_back(slot);
  }
  released_.clear();
}

}  // namespace engine

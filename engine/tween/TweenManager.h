// TweenManager: the scene system that runs tweens, in frame phase 6, in game
// time (the clock's time scale stretches them).
//
// Rules every tween follows:
//   - it reads its start value at its first update, not when it is created
//     (unless From() gave one);
//   - a duration of zero or less reaches the end value at its first update
//     and completes there;
//   - it dies with its target: a destroyed target ends it silently, without
//     OnComplete;
//   - several tweens may act on one object at once; they run in creation order;
//   - a tween created during phase 6 (in a callback) has its first update in
//     the next frame; one created earlier in a frame updates in that frame's
//     phase 6 and advances by the whole frame.
// Records are pooled: once the pool has grown, running tweens allocate nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Scene;

class TweenManager final : public SceneSystem, public Object {
 public:
  // A fresh record bound to target; the caller fills in its kind and values.
  TweenHandle Create(TweenKind kind, Object& target, float duration);
  Tween* Resolve(uint32_t slot, uint32_t generation);
  void Kill(uint32_t slot, uint32_t generation, bool complete);
  // Kills every tween whose target is this object; returns how many.
  int KillAll(const Object& target, bool complete = false);

  size_t activeCount() const { return activeCount_; }

  void AdvanceTweens(Scene& scene) override;

 private:
  struct Entry {
    uint32_t slot;
    uint32_t generation;
  };

  void Step(uint32_t slot, float dt);
  void ReadStart(Tween& t);
  void Apply(Tween& t, float fraction);
  void Retire(Tween& t, uint32_t slot);
  static float EndFraction(const Tween& t);
  void FreeReleased();

  static constexpr uint32_t kChunkBits = 8;  // records per chunk: 256
  Tween& At(uint32_t slot) { return chunks_[slot >> kChunkBits][slot & ((1u << kChunkBits) - 1)]; }

  // Records in chunks: contiguous for the update pass, and never moved while
  // callbacks add tweens.
  std::vector<std::unique_ptr<Tween[]>> chunks_;
  uint32_t slotCount_ = 1;           // slot 0 stays unused: an empty handle
  std::vector<uint32_t> freeSlots_;
  std::vector<Entry> order_;         // tweens in creation order (stale entries skipped)
  std::vector<uint32_t> released_;   // dead, their callbacks freed after the pass
  size_t activeCount_ = 0;
};

}  // namespace engine

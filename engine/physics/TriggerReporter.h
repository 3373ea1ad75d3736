// TriggerReporter: turns the overlapping trigger pairs of each physics step
// into Enter / Stay / Exit reports. The pairs of a step are sorted by the
// serials of their two volumes and compared with the previous step's, so the
// reports come in the same order on every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Component;

class TriggerReporter {
 public:
  // Collecting a step: Begin, Add for every overlapping pair, then Dispatch.
  void Begin() { current_.clear(); }
  void Add(Collider& a, Collider& b);
  // Sorts this step's pairs, reports them against the last step's and keeps
  // them for the next. Returns the number of pair reports made.
  size_t Dispatch();

  // The volume left the world: its pairs end without an Exit.
  void Forget(const Collider& collider);
  size_t pairCount() const { return pairs_.size(); }

 private:
  enum class Kind { Enter, Stay, Exit };
  struct Pair {
    uint64_t lowSerial = 0, highSerial = 0;
    Ref<Collider> low, high;
    bool operator<(const Pair& o) const {
      return lowSerial != o.lowSerial ? lowSerial < o.lowSerial : highSerial < o.highSerial;
    }
    bool SameAs(const Pair& o) const { return lowSerial == o.lowSerial && highSerial == o.highSerial; }
  };
  struct Event {
    Pair pair;
    Kind kind;
  };

  bool Deliver(const Event& event);
  bool Reportable(const Collider& collider) const;
  // Whether any handler ran.
  bool Tell(Collider& self, Collider& other, Kind kind);

  std::vector<Pair> pairs_;    // overlapping after the last dispatch
  std::vector<Pair> current_;  // being collected
  std::vector<Event> events_;
  std::vector<uint64_t> forgotten_;  // volumes that left since the last dispatch began
  std::vector<Component*> receivers_;  // of one Tell; cleared after
};

}  // namespace engine

// WorkCounter: counts the steps of the loops whose number grows with an
// input (parser events, parent-chain steps, script events and look-ups), so
// that tests can show that a file twice as large costs about twice the
// steps: operation counts, where a timed test would only be flaky.
#pragma once
#include <cstdint>

namespace engine {

class WorkCounter {
 public:
  static void Add(uint64_t steps = 1) { count_ += steps; }
  static uint64_t count() { return count_; }
  static void Reset() { count_ = 0; }

 private:
  static inline thread_local uint64_t count_ = 0;
};

}  // namespace engine

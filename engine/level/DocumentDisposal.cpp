#include "engine/level/DocumentDisposal.h"

#include <future>
#include <mutex>

#include "engine/level/LevelDocument.h"

namespace engine {

namespace {

struct Disposal {
  std::mutex mutex;
  std::future<void> running;
  // At exit the last document is freed before what it refers to (templates, assets) goes.
  ~Disposal() {
    if (running.valid()) running.wait();
  }
};

Disposal& Shared() {
  static Disposal disposal;
  return disposal;
}

}  // namespace

void DocumentDisposal::Free(LevelDocumentPtr document) {
  if (!document) return;
  Disposal& d = Shared();
  std::lock_guard lock(d.mutex);
  if (d.running.valid()) d.running.wait();
  d.running = std::async(std::launch::async, [doc = std::move(document)]() mutable { doc.reset(); });
}

void DocumentDisposal::Wait() {
  Disposal& d = Shared();
  std::lock_guard lock(d.mutex);
  if (d.running.valid()) d.running.wait();
}

}  // namespace engine

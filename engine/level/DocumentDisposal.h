// DocumentDisposal: frees checked level documents on a helper thread. A
// large level's document (its whole JSON tree) takes a good part of the
// build's time to free, and nothing waits for it: loads hand it over once
// the scene is built. One document is freed at a time; handing over the
// next waits for the one before.
#pragma once
#include "engine/level/LevelLoader.h"

namespace engine {

class DocumentDisposal {
 public:
  // Drops this reference off the calling thread (the document goes when it was the last).
  static void Free(LevelDocumentPtr document);
  // Until every document handed over is gone.
  static void Wait();
};

}  // namespace engine

#include "engine/app/WindowedRunner.h"

#include <cstdio>

namespace engine {

int RunWindowed(const AppOptions&, SceneManager&) {
  std::fprintf(stderr, "botforge: no window support in this build yet; use --headless\n");
  return 1;
}

}  // namespace engine

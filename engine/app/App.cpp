#include "engine/app/App.h"

#include <cstdio>

namespace engine {

int RunApp(int, char**) {
  std::fprintf(stderr, "engine: nothing to run yet\n");
  return 0;
}

}  // namespace engine

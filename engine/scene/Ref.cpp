/*
 * Reports the demangled type of a dereferenced empty handle on stderr, falling back to the raw
 * name if demangling fails, then aborts.
 */
#include "engine/scene/Ref.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

namespace engine {

void DereferencedEmptyRef(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::fprintf(stderr, "engine: an empty Ref<%s> was dereferenced (its target was destroyed or never set)\n",
               status == 0 && name ? name : type.name());
  std::free(name);
  std::abort();
}

}  // namespace engine

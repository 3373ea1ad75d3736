// AnimatorFlag: one named bool flag of an animator.
#pragma once
#include <string>

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

struct AnimatorFlag {
  std::string name;
  bool value = false;
  BOTFORGE_FIELDS(AnimatorFlag, Field("name", &AnimatorFlag::name), Field("value", &AnimatorFlag::value))
};

}  // namespace engine

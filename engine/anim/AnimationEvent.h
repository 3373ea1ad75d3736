// AnimationEvent: a moment of a clip that calls a public operation by name
// (a registered Operation) on every component of the animator's object that
// has one, like the pickaxe strike calling "Mining".
#pragma once
#include <string>

namespace engine {

struct AnimationEvent {
  float time = 0.0f;  // seconds from the clip's start
  std::string operation;
};

}  // namespace engine

#include "engine/anim/Animator.h"

namespace engine {

void Animator::SetBool(const std::string& name, bool value) {
  for (auto& f : flags_)
    if (f.name == name) {
      f.value = value;
      return;
    }
  flags_.push_back({name, value});
}

bool Animator::GetBool(const std::string& name) const {
  for (auto& f : flags_)
    if (f.name == name) return f.value;
  return false;
}

}  // namespace engine

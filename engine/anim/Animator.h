// Animator: an animation controller on a scene object. Game code sets named
// bool flags ("isRun", "isMining", "isSpawn"); the graph's transitions read them.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
 public:
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;  // false for a flag never set

 private:
  struct Flag {
    std::string name;
    bool value;
  };
  std::vector<Flag> flags_;
};

}  // namespace engine

// The robot assembly machine as the piles that feed it see it. Lives here so
// that the piles need not know the machine.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/ObjectType.h"

class IAssemblyMachine : public engine::Component {
 public:
  // Offers one object; true when the machine has taken it (it then flies it
  // in and destroys it), false when the object stays with the caller.
  virtual bool FillTheMachine(engine::GameObject& object, ObjectType type) = 0;
};

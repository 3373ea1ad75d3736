// A character of the game. Declared for characters to come; nothing in the
// game implements or calls it yet.
#pragma once
#include "game/player/IBoolActivate.h"

class ICharacterWrapper;

class ICharacter : public IBoolActivate {
 public:
  virtual ICharacterWrapper* Wrapper() const = 0;
};

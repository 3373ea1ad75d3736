// A volume that notices characters entering, staying in and leaving it, and
// times their stay. Declared for detectors to come; nothing in the game
// implements or calls it yet.
#pragma once
#include <functional>
#include <vector>

#include "game/player/IActivate.h"

class ICharacter;

class ICharacterDetector : public virtual IActivate {
 public:
  using CharacterEvent = std::vector<std::function<void(ICharacter&)>>;
  virtual CharacterEvent& OnCharacterEnter() = 0;
  virtual CharacterEvent& OnCharacterExit() = 0;
  virtual CharacterEvent& OnCharacterStay() = 0;
  virtual bool ResetCharacterStayTime(ICharacter& character) = 0;
  virtual float GetCharacterStayTime(ICharacter& character) = 0;
};

// What wraps a character: its movement controller and the character itself.
// Declared for characters to come; nothing in the game implements it yet.
#pragma once

class CharacterMovementController;
class ICharacter;

class ICharacterWrapper {
 public:
  virtual ~ICharacterWrapper() = default;
  virtual CharacterMovementController* MovementController() const = 0;
  virtual ICharacter* Character() const = 0;
};

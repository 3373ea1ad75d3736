// A hold-to-fill station: told true once when the player's contact begins and
// false once when it ends.
#pragma once

class PlayerController;

class ISellectable {
 public:
  virtual ~ISellectable() = default;
  virtual void FillTheBar(PlayerController& playerController, bool playerIsHere) = 0;
};

// A furnace as the areas around it see it: its input areas and its output
// stockpile prompt it to check its inputs, and the stockpile tells it when a
// product has landed. Lives here so that the areas need not know the machine.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class ISmeltingMachine : public engine::Component {
 public:
  // Starts a cycle when every input holds enough; does nothing while busy.
  virtual void Control() = 0;
  // The output stockpile has taken a product in: the furnace may run again.
  virtual void ProductStored() = 0;
  // Where products land on the output stockpile; null when the level names none.
  virtual const engine::GameObject* DeliveryPoint() const = 0;
};

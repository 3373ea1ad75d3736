// The small interfaces through which the subsystems meet.
#pragma once

namespace engine {
class Transform;
}
class CollectManager;
class PlayerController;

// Something the carried stack can pick up.
class ICollactable {
 public:
  virtual ~ICollactable() = default;
  virtual bool Collect(CollectManager& collectManager) = 0;
};

// Something the carried stack drops into; called every physics step of contact.
class IDropable {
 public:
  virtual ~IDropable() = default;
  virtual void Drop(CollectManager& collectManager) = 0;
};

// A hold-to-fill station: told true once when the player's contact begins and
// false once when it ends.
class ISellectable {
 public:
  virtual ~ISellectable() = default;
  virtual void FillTheBar(PlayerController& playerController, bool playerIsHere) = 0;
};

// Where shots against an object are aimed.
class ITargetable {
 public:
  virtual ~ITargetable() = default;
  virtual engine::Transform* TargetPoint() = 0;
};

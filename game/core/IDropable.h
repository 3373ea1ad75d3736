// Something the carried stack drops into; called every physics step of contact.
#pragma once

class CollectManager;

class IDropable {
 public:
  virtual ~IDropable() = default;
  virtual void Drop(CollectManager& collectManager) = 0;
};

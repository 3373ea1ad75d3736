// Something the carried stack can pick up.
#pragma once

class CollectManager;

class ICollactable {
 public:
  virtual ~ICollactable() = default;
  virtual bool Collect(CollectManager& collectManager) = 0;
};

// Where shots against an object are aimed.
#pragma once

namespace engine {
class Transform;
}

class ITargetable {
 public:
  virtual ~ITargetable() = default;
  virtual engine::Transform* TargetPoint() = 0;
};

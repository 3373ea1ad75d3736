// IAnalytics: the analytics service the game starts once at start-up. The
// game sends nothing else; what a service collects by itself is its own affair.
#pragma once

namespace engine {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  // Starts the service; calls after the first do nothing.
  virtual void Initialize() = 0;
  virtual bool initialized() const = 0;
};

}  // namespace engine

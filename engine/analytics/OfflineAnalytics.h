// OfflineAnalytics: the service of builds with no analytics back-end. It
// collects nothing and says once, on standard error, that it started.
#pragma once
#include <cstdio>

#include "engine/analytics/IAnalytics.h"

namespace engine {

class OfflineAnalytics final : public IAnalytics {
 public:
  explicit OfflineAnalytics(std::FILE* log = stderr) : log_(log) {}
  void Initialize() override;
  bool initialized() const override { return initialized_; }

 private:
  std::FILE* log_;
  bool initialized_ = false;
};

}  // namespace engine

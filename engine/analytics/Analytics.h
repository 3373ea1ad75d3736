// Analytics: where the process's analytics service is found. The offline
// service is used unless another one is installed (a platform build, a test).
#pragma once
#include <memory>

#include "engine/analytics/IAnalytics.h"

namespace engine {

class Analytics {
 public:
  static IAnalytics& Service();
  // Installs a service and returns the one it replaces (null: the built-in offline one).
  static std::unique_ptr<IAnalytics> SetService(std::unique_ptr<IAnalytics> service);
};

}  // namespace engine

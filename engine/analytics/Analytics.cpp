/*
 * Keeps one process-wide slot that owns the installed service; Service reads it on each call, so a
 * reference fetched earlier does not follow a later SetService.
 */
#include "engine/analytics/Analytics.h"

#include "engine/analytics/OfflineAnalytics.h"

namespace engine {

namespace {
std::unique_ptr<IAnalytics>& Installed() {
  static std::unique_ptr<IAnalytics> service;
  return service;
}
}  // namespace

IAnalytics& Analytics::Service() {
  static OfflineAnalytics offline;
  auto& installed = Installed();
  return installed ? *installed : offline;
}

std::unique_ptr<IAnalytics> Analytics::SetService(std::unique_ptr<IAnalytics> service) {
  std::unique_ptr<IAnalytics> previous = std::move(Installed());
  Installed() = std::move(service);
  return previous;
}

}  // namespace engine

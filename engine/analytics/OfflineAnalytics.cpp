/*
 * Lets the first Initialize through to a single log line; a null log silences it.
 */
#include "engine/analytics/OfflineAnalytics.h"

namespace engine {

void OfflineAnalytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  if (log_) std::fprintf(log_, "analytics: offline service initialised\n");
}

}  // namespace engine

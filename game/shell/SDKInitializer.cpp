/*
 * Initializes the analytics service from Start, keeping no state of its own.
 */
#include "game/shell/SDKInitializer.h"

#include "engine/analytics/Analytics.h"
#include "engine/reflect/ComponentRegistry.h"

BOTFORGE_REGISTER_COMPONENT(SDKInitializer);

void SDKInitializer::Start() { engine::Analytics::Service().Initialize(); }

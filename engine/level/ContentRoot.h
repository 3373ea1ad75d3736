// Moved to engine/assets/ContentRoot.h; this forwarding header keeps code written
// against the old place building until it is updated, and goes soon.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/assets/ContentRoot.h"

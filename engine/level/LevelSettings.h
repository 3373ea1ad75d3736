// Moved to engine/scene/LevelSettings.h; this forwarding header keeps code written
// against the old place building until it is updated, and goes soon.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/scene/LevelSettings.h"

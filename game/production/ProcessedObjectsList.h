// The objects gathered from one input for the running cycle, topmost first.
#pragma once
#include <vector>

#include "game/core/CollectedObject.h"

struct ProcessedObjectsList {
  std::vector<CollectedObjectPtr> processedObjects;
};

// One input of the assembly machine: the kind it takes, how much of it one
// body part needs, the three waypoints an accepted object flies along and
// the stockpile that feeds it. isFull holds while an accepted object flies.
#pragma once
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/ObjectType.h"
#include "game/resources/CollectArea.h"

struct InputResource {
  bool isFull = false;
  int resourcePerBody = 0;
  ObjectType objectType = ObjectType::RawIron;
  std::vector<engine::Ref<engine::GameObject>> points;  // 0 and 1 outside, 2 inside the machine
  int sumOfResource = 0;
  int complatedPart = 0;
  engine::Ref<CollectArea> dropArea;

  static constexpr size_t kWaypoints = 3;

  BOTFORGE_FIELDS(InputResource, engine::Field("isFull", &InputResource::isFull),
                  engine::Field("resourcePerBody", &InputResource::resourcePerBody),
                  engine::Field("objectType", &InputResource::objectType),
                  engine::Field("points", &InputResource::points),
                  engine::Field("sumOfResource", &InputResource::sumOfResource),
                  engine::Field("complatedPart", &InputResource::complatedPart),
                  engine::Field("dropArea", &InputResource::dropArea))
};

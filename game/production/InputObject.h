// One input of a smelting machine: the area it takes from, how many objects
// one product consumes, and the two waypoints of a consumed object.
#pragma once
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/resources/DropArea.h"

struct InputObject {
  engine::Ref<DropArea> dropArea;
  int Count = 0;
  engine::Ref<engine::GameObject> machinePoint1;
  engine::Ref<engine::GameObject> machinePoint2;

  BOTFORGE_FIELDS(InputObject, engine::Field("dropArea", &InputObject::dropArea),
                  engine::Field("Count", &InputObject::Count),
                  engine::Field("machinePoint1", &InputObject::machinePoint1),
                  engine::Field("machinePoint2", &InputObject::machinePoint2))
};

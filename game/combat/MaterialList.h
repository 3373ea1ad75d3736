// A list of source materials that a robot's parts copy when it starts.
#pragma once
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/Material.h"

struct MaterialList {
  std::vector<engine::MaterialPtr> materials;

  BOTFORGE_FIELDS(MaterialList, engine::Field("materials", &MaterialList::materials))
};

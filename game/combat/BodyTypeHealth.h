// One body part of a robot: its meshes, what losing it adds to the animation
// id, whether its loss has begun, what the robot was made of and its own
// material copies.
#pragma once
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/BodyParts.h"
#include "game/core/MadeMatirialList.h"

struct BodyTypeHealth {
  BodyParts bodyPart = BodyParts::Head;
  std::vector<engine::Ref<engine::GameObject>> parts;
  int animatorID = 0;
  bool isDestroyed = false;
  MadeMatirialList madeResourcesMatirial;  // one list shared by all parts of a made robot
  std::vector<engine::MaterialPtr> materialLists;

  BOTFORGE_FIELDS(BodyTypeHealth, engine::Field("bodyPart", &BodyTypeHealth::bodyPart),
                  engine::Field("parts", &BodyTypeHealth::parts),
                  engine::Field("animatorID", &BodyTypeHealth::animatorID),
                  engine::Field("isDestroyed", &BodyTypeHealth::isDestroyed),
                  engine::Field("madeResourcesMatirial", &BodyTypeHealth::madeResourcesMatirial),
                  engine::Field("materialLists", &BodyTypeHealth::materialLists))
};

// BodyPart: tags a part object of a robot with the part it is.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/BodyParts.h"

class BodyPartManager;

class BodyPart : public engine::Component {
 public:
  int level = 0;
  BodyParts bodyPart = BodyParts::Head;
  int id = 0;
  bool isWhite = false;

  void Start() override;

 private:
  friend struct BodyPartFields;
  engine::Ref<BodyPartManager> bodyPartManager;
};

/*
 * Derives a part's number from its enum value and registers the fields.
 */
#include "game/combat/BodyPart.h"

#include "engine/reflect/ComponentRegistry.h"
#include "game/combat/BodyPartManager.h"

// Overwrites any id authored on the level, so bodyPart alone decides it.
void BodyPart::Start() { id = static_cast<int>(bodyPart); }

// A friend of BodyPart, which gives it the private bodyPartManager.
struct BodyPartFields {
  static bool Register() {
    return engine::RegisterComponent<BodyPart>(
        "BodyPart", engine::Field("bodyPartManager", &BodyPart::bodyPartManager), engine::Field("level", &BodyPart::level),
        engine::Field("bodyPart", &BodyPart::bodyPart), engine::Field("id", &BodyPart::id),
        engine::Field("isWhite", &BodyPart::isWhite));
  }
};
[[maybe_unused]] static const bool botforge_registered_BodyPart = BodyPartFields::Register();

/*
 * Registers the produced item's component and pairs each of its data fields with a name; the
 * component adds no behaviour of its own.
 */
#include "game/core/ColactableBodyPart.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

BOTFORGE_REGISTER_COMPONENT(ColactableBodyPart, engine::Field("partObject", &ColactableBodyPart::partObject),
                            engine::Field("material", &ColactableBodyPart::material),
                            engine::Field("madeMatirials", &ColactableBodyPart::madeMatirials),
                            engine::Field("Id", &ColactableBodyPart::Id),
                            engine::Field("level", &ColactableBodyPart::level));

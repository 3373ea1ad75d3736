/*
 * Registers the shared character base, which adds no state or behaviour.
 */
#include "game/player/Character.h"

#include "engine/reflect/ComponentRegistry.h"

BOTFORGE_REGISTER_COMPONENT(Character);

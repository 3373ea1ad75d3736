#include "game/player/Character.h"

#include "engine/level/ComponentRegistry.h"

BOTFORGE_REGISTER_COMPONENT(Character);

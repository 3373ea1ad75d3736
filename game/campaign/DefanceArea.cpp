/*
 * Registers the defender list with the engine under the name enemyAIManagers.
 */
#include "game/campaign/DefanceArea.h"

#include "engine/reflect/ComponentRegistry.h"
#include "game/combat/EnemyAIManager.h"

BOTFORGE_REGISTER_COMPONENT(DefanceArea, engine::Field("enemyAIManagers", &DefanceArea::enemyAIManagers));

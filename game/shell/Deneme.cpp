/*
 * Applies the authored gameSpeed to the scene's clock once, at Start.
 */
#include "game/shell/Deneme.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(Deneme, engine::Field("gameSpeed", &Deneme::gameSpeed));

void Deneme::Start() { scene().clock().SetTimeScale(gameSpeed); }

/*
 * Registers the colours, fog distances and ambient light of Sky under their field names; a field
 * added to the class needs an entry here to be registered.
 */
#include "engine/render/Sky.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(Sky, Field("zenithColor", &Sky::zenithColor), Field("horizonColor", &Sky::horizonColor),
                            Field("groundColor", &Sky::groundColor), Field("fogColor", &Sky::fogColor),
                            Field("fogStart", &Sky::fogStart), Field("fogEnd", &Sky::fogEnd),
                            Field("ambientSky", &Sky::ambientSky), Field("ambientGround", &Sky::ambientGround));

}  // namespace engine

/*
 * Registers the light's authored fields by name and reads its direction from the transform on each
 * call, so a turned object shines the new way at once.
 */
#include "engine/render/Light.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

BOTFORGE_ENUM_NAMES(engine::Light::Type, "Directional", "Point");

namespace engine {

Vec3 Light::direction() const { return transform().forward(); }

BOTFORGE_REGISTER_COMPONENT(Light, Field("type", &Light::type), Field("color", &Light::color),
                            Field("intensity", &Light::intensity), Field("range", &Light::range),
                            Field("shadows", &Light::shadows));

}  // namespace engine

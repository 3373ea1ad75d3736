/*
 * Registers the five authored fields of Text by name; the component keeps no other state of its
 * own.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(Text, engine::Field("text", &Text::text), engine::Field("color", &Text::color),
                            engine::Field("fontSize", &Text::fontSize), engine::Field("alignment", &Text::alignment),
                            engine::Field("bold", &Text::bold));

}  // namespace engine

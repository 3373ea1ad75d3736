#include "engine/ui/Canvas.h"

#include "engine/level/ComponentRegistry.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(Canvas, Field("renderMode", &Canvas::renderMode),
                            Field("referenceResolution", &Canvas::referenceResolution),
                            Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight),
                            Field("sortingOrder", &Canvas::sortingOrder));

}  // namespace engine

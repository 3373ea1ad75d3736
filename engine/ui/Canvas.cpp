/*
 * Tells root canvases from nested ones and registers the authored fields.
 */
#include "engine/ui/Canvas.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool Canvas::IsRoot() const {
  // Starts at the parent, so the object's own canvas doesn't count, and climbs to the top because
  // the enclosing canvas may be several levels up.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

BOTFORGE_REGISTER_COMPONENT(Canvas, Field("renderMode", &Canvas::renderMode),
                            Field("referenceResolution", &Canvas::referenceResolution),
                            Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight),
                            Field("sortingOrder", &Canvas::sortingOrder));

}  // namespace engine

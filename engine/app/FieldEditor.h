// FieldEditor: the inspector's rows for the registered fields of a
// component, shown and edited in the form a level file gives them (through
// the field codecs, so this is the one inspector source that sees full JSON).
#pragma once
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldEditor {
 public:
  static void Draw(Component& component, const ComponentType& type);
};

}  // namespace engine

/*
 * Each frame, shifts the belt material's texture offset while the linked furnace has isFull set,
 * so the belt stands still between cycles.
 */
#include "game/production/Belt.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/production/MachineManager.h"

BOTFORGE_REGISTER_COMPONENT(Belt, engine::Field("_beltMaterial", &Belt::_beltMaterial),
                            engine::Field("_machineManager", &Belt::_machineManager));

void Belt::Update() {
  MachineManager* machine = _machineManager.Get();
  if (!machine || !machine->isFull || !_beltMaterial) return;
  engine::Vec2 offset = _beltMaterial->mainTextureOffset();
  // At level 3 this is 3 / -10 * 0.5 = -0.15 units per second.
  offset.y += scene().clock().deltaTime() * (static_cast<float>(machine->machineLevel) / -10.0f * 0.5f);
  _beltMaterial->SetMainTextureOffset(offset);
}

/*
 * Each frame, writes the stockpile's size against its limit, and resizes a marker image as the
 * player enters or leaves the trigger. Start records the two scales that the trigger handlers swap
 * between, so both rely on it having run.
 */
#include "game/production/DropAreaOutCanvas.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "game/production/AreaCounter.h"
#include "game/production/MachineManager.h"
#include "game/resources/CollectArea.h"

BOTFORGE_REGISTER_COMPONENT(DropAreaOutCanvas, engine::Field("_countText", &DropAreaOutCanvas::_countText),
                            engine::Field("_dropAreaOut", &DropAreaOutCanvas::_dropAreaOut),
                            engine::Field("_image", &DropAreaOutCanvas::_image),
                            engine::Field("_machineManager", &DropAreaOutCanvas::_machineManager),
                            engine::Field("_startScale", &DropAreaOutCanvas::_startScale),
                            engine::Field("_stopScale", &DropAreaOutCanvas::_stopScale));

// Without its marker, text or area the counter shows nothing until they are set.
void DropAreaOutCanvas::Start() {
  // Replaces any scale loaded with the field; without a marker the field keeps its value.
  if (_image) _startScale = _image->transform().localScale();
  _stopScale = AreaCounter::kStopScale;
}

void DropAreaOutCanvas::Update() {
  if (!_countText || !_dropAreaOut) return;
  const MachineManager* machine = _machineManager.Get();
  // Read again each frame, so a changed limit shows at once; a machine limit of 5 wins over a
  // maxCount of 8.
  const int limit = machine ? machine->_collectAreaCount : _dropAreaOut->maxCount;
  AreaCounter::Show(*_countText, static_cast<int>(_dropAreaOut->collectableObjects.size()), limit);
}

void DropAreaOutCanvas::OnTriggerEnter(engine::Collider& other) {
  if (_image && AreaCounter::IsPlayer(other)) AreaCounter::ScaleMarker(*_image, _startScale, _stopScale);
}

// The same scales in reverse order, which undoes the growth.
void DropAreaOutCanvas::OnTriggerExit(engine::Collider& other) {
  if (_image && AreaCounter::IsPlayer(other)) AreaCounter::ScaleMarker(*_image, _stopScale, _startScale);
}

/*
 * Each frame, writes how many objects lie on the input area against its stack limit, while the
 * trigger handlers resize the marker for the player. The handlers depend on the two scales that
 * Start records.
 */
#include "game/production/DropAreainCanvas.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "game/production/AreaCounter.h"
#include "game/resources/DropArea.h"

BOTFORGE_REGISTER_COMPONENT(DropAreainCanvas, engine::Field("_countText", &DropAreainCanvas::_countText),
                            engine::Field("_dropArea", &DropAreainCanvas::_dropArea),
                            engine::Field("_image", &DropAreainCanvas::_image),
                            engine::Field("_startScale", &DropAreainCanvas::_startScale),
                            engine::Field("_stopScale", &DropAreainCanvas::_stopScale));

// Without its marker, text or area the counter shows nothing until they are set.
void DropAreainCanvas::Start() {
  // Taken from the marker itself, so a scale loaded with the field is replaced.
  if (_image) _startScale = _image->transform().localScale();
  _stopScale = AreaCounter::kStopScale;
}

void DropAreainCanvas::Update() {
  if (!_countText || !_dropArea) return;
  AreaCounter::Show(*_countText, static_cast<int>(_dropArea->droppedObjects.size()), _dropArea->stackLimit);
}

// Colliders other than the player's leave the marker as it is.
void DropAreainCanvas::OnTriggerEnter(engine::Collider& other) {
  if (_image && AreaCounter::IsPlayer(other)) AreaCounter::ScaleMarker(*_image, _startScale, _stopScale);
}

// Passes the scales the other way round, back to the recorded start.
void DropAreainCanvas::OnTriggerExit(engine::Collider& other) {
  if (_image && AreaCounter::IsPlayer(other)) AreaCounter::ScaleMarker(*_image, _stopScale, _startScale);
}

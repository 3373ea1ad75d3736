/*
 * Runs a two-stroke press as a chain of tweens in which each completion callback starts the next
 * stage. Press moves the first part, SecondStroke hides the product and moves the second part, and
 * Release shows the product with its new materials and hands it to the stockpile. Both strokes
 * take the same time, so with a time of 0.5 the release comes about 1 s after Press. Start has to
 * run before a stroke moves a part, because Release sends the parts back to the positions it
 * stores.
 */
#include "game/production/PressMachine.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/resources/CollectArea.h"

BOTFORGE_REGISTER_COMPONENT(PressMachine, engine::Field("_collectArea", &PressMachine::_collectArea),
                            engine::Field("_pres1", &PressMachine::_pres1), engine::Field("_pres2", &PressMachine::_pres2),
                            engine::Field("_materials", &PressMachine::_materials),
                            engine::Field("_startPosition1", &PressMachine::_startPosition1),
                            engine::Field("_startPosition2", &PressMachine::_startPosition2),
                            engine::Field("_endPosition1", &PressMachine::_endPosition1),
                            engine::Field("_endPosition2", &PressMachine::_endPosition2),
                            engine::Field("_particalEfect", &PressMachine::_particalEfect));

// A press missing its parts, their end points or the stockpile does nothing
// until they are set: the product waits under it.
void PressMachine::Start() {
  // World positions, like the end points of the strokes. A missing part leaves its stored position
  // as it was.
  if (_pres1) _startPosition1 = _pres1->transform().position();
  if (_pres2) _startPosition2 = _pres2->transform().position();
}

void PressMachine::Press(float time, engine::GameObject& _iron, engine::GameObject& _machineDropPoint) {
  // The callback outlives this call, so it holds Refs instead of the reference parameters. If the
  // press, the product or the drop point is gone when the stroke ends, the chain stops there.
  engine::Ref<PressMachine> self(this);
  engine::Ref<engine::GameObject> iron(&_iron);
  engine::Ref<engine::GameObject> dropPoint(&_machineDropPoint);
  if (!_pres1 || !_endPosition1) return;
  engine::Tweens::MoveTo(_pres1->transform(), _endPosition1->transform().position(), time)
      .OnComplete([self, iron, dropPoint, time] {
        if (self && iron && dropPoint) self->SecondStroke(time, *iron, *dropPoint);
      });
}

void PressMachine::SecondStroke(float time, engine::GameObject& iron, engine::GameObject& dropPoint) {
  if (!_pres2 || !_endPosition2) return;
  if (engine::GameObject* effect = _particalEfect.Get()) effect->SetActive(true);
  iron.SetActive(false);  // hidden under the press
  engine::Ref<PressMachine> self(this);
  engine::Ref<engine::GameObject> product(&iron);
  engine::Ref<engine::GameObject> target(&dropPoint);
  engine::Tweens::MoveTo(_pres2->transform(), _endPosition2->transform().position(), time)
      .OnComplete([self, product, target, time] {
        if (self && product && target) self->Release(time, *product, *target);
      });
}

void PressMachine::Release(float time, engine::GameObject& iron, engine::GameObject& dropPoint) {
  if (!_collectArea) return;
  iron.SetActive(true);
  // The press parts were there at the strokes; they may be gone since.
  if (engine::GameObject* pres1 = _pres1.Get()) engine::Tweens::MoveTo(pres1->transform(), _startPosition1, time);
  if (engine::GameObject* pres2 = _pres2.Get()) engine::Tweens::MoveTo(pres2->transform(), _startPosition2, time);
  if (auto* renderer = iron.GetComponent<engine::MeshRenderer>()) renderer->SetMaterials(_materials);
  // Horizontal move here; the stockpile tweens the height alongside.
  engine::Tweens::MoveTo(iron.transform(), dropPoint.transform().position(), time);
  // The stockpile takes the height from its pile size at this moment: with 2 objects lying there
  // the product goes 0.6 above the base. It joins the pile only when that height tween ends, 1 s
  // later.
  _collectArea->AddObjectstoList(iron);
}

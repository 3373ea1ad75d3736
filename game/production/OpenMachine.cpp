/*
 * Fills a bar step by step while a player stands in the station, then unlocks what the station
 * guards. FillTheBar records the player's presence and starts Fill, which after each step unlocks
 * at a full bar, starts itself again or empties the bar.
 */
#include "game/production/OpenMachine.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "engine/tween/Tweens.h"

BOTFORGE_REGISTER_COMPONENT(OpenMachine, engine::Field("openObject", &OpenMachine::openObject),
                            engine::Field("canOppenObects", &OpenMachine::canOppenObects),
                            engine::Field("processBar", &OpenMachine::processBar),
                            engine::Field("_playerIsHere", &OpenMachine::_playerIsHere));

void OpenMachine::FillTheBar(PlayerController& /*playerController*/, bool playerIsHere) {
  _playerIsHere = playerIsHere;
  if (playerIsHere) engine::StartRoutine(*this, Fill());
}

engine::Routine OpenMachine::Fill() {
  co_await StepTheBar(processBar);
  engine::Image* bar = processBar.Get();
  if (!bar) co_return;
  // Fullness is tested before presence, so a player who leaves during the last step still gets the
  // unlock.
  if (bar->fillAmount() >= 1.0f)
    Unlock();
  else if (_playerIsHere)
    engine::StartRoutine(*this, Fill());
  else
    bar->SetFillAmount(0.0f);
}

void OpenMachine::Unlock() {
  engine::Trace::Event("station_unlocked", {{"object", gameObject().IdInScene()}});
  if (engine::Image* bar = processBar.Get()) bar->SetFillAmount(0.0f);
  RevealOpenObject();
  for (const auto& next : canOppenObects)
    if (next) next->SetActive(true);
  // The station goes last, since the steps above still read its references and its scene id.
  scene().Destroy(&gameObject());
}

void OpenMachine::RevealOpenObject() {
  engine::GameObject* unlocked = openObject.Get();
  if (!unlocked) return;
  unlocked->SetActive(true);
  engine::Transform& t = unlocked->transform();
  // Read before the shrink below; read after it, the tween would end at 0.01 and the object would
  // stay tiny.
  const engine::Vec3 authoredScale = t.localScale();
  t.SetLocalScale(engine::Vec3(kGrowFromScale));
  engine::Tweens::ScaleTo(t, authoredScale, kGrowSeconds);
}

/*
 * Polls the watched objects and the merge machine's flag, and turns a condition that comes true
 * into a one-time camera tour. The three state flags are the latches: Update sets one before it
 * starts the tour, and TutorialPrompt reads the same flags to choose its line. Tour hands the
 * viewpoint's transform to TutorialCamera, which does the moving.
 */
#include "game/tutorial/Tutorial.h"

#include "engine/reflect/ComponentRegistry.h"
#include "game/production/MergeMachineController.h"
#include "game/tutorial/TutorialCamera.h"

BOTFORGE_REGISTER_COMPONENT(Tutorial, engine::Field("ironMine", &Tutorial::ironMine),
                            engine::Field("copperMine", &Tutorial::copperMine),
                            engine::Field("coperFurnace", &Tutorial::coperFurnace),
                            engine::Field("ironFurnace", &Tutorial::ironFurnace),
                            engine::Field("tutorialCamera", &Tutorial::tutorialCamera),
                            engine::Field("furnaces", &Tutorial::furnaces),
                            engine::Field("mergeMachine", &Tutorial::mergeMachine),
                            engine::Field("attackButton", &Tutorial::attackButton),
                            engine::Field("furnaceState", &Tutorial::furnaceState),
                            engine::Field("mergeState", &Tutorial::mergeState),
                            engine::Field("attackState", &Tutorial::attackState),
                            engine::Field("mergeMachineController", &Tutorial::mergeMachineController),
                            engine::Field("_attackButtonArrow", &Tutorial::_attackButtonArrow));

namespace {
// A watched object counts as done once it no longer exists, or from the
// moment its destruction is ordered (it lasts until the end of the frame).
bool Gone(const engine::Ref<engine::GameObject>& watched) {
  const engine::GameObject* object = watched.Get();
  return !object || object->destroyQueued() || object->destroyed();
}
}  // namespace

void Tutorial::Update() {
  // Gone is also true for a reference that yields no object, so with neither mine assigned this
  // fires on the first Update.
  if (Gone(ironMine) && Gone(copperMine) && !furnaceState) {
    furnaceState = true;
    Tour(furnaces);
  }
  if (Gone(ironFurnace) && Gone(coperFurnace) && !mergeState) {
    mergeState = true;
    Tour(mergeMachine);
  }
  if (FirstSoldierSpawned() && !attackState) {
    // The latch is set whether or not Tour finds a camera and a viewpoint, so a skipped tour is
    // not tried again. The arrow below does not depend on the tour either.
    attackState = true;
    Tour(attackButton);
    if (engine::GameObject* arrow = _attackButtonArrow.Get()) arrow->SetActive(true);
  }
}

// A missing controller means false here, the opposite of Gone, so an unassigned machine holds the
// attack step back.
bool Tutorial::FirstSoldierSpawned() const {
  const MergeMachineController* machine = mergeMachineController.Get();
  return machine && machine->firstSoldierSpawned;
}

void Tutorial::Tour(const engine::Ref<engine::GameObject>& viewpoint) const {
  TutorialCamera* camera = tutorialCamera.Get();
  engine::GameObject* target = viewpoint.Get();
  if (camera && target) camera->LookTarget(target->transform());
}

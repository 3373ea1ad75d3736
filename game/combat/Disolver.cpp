/*
 * Pushes fill into mat on each Update, so changing fill alone animates the dissolve; an unset mat
 * is skipped.
 */
#include "game/combat/Disolver.h"

#include "engine/reflect/ComponentRegistry.h"

void Disolver::Update() {
  if (mat) mat->SetFloat("_Dissolve", fill);
}

BOTFORGE_REGISTER_COMPONENT(Disolver, engine::Field("mat", &Disolver::mat), engine::Field("realMat", &Disolver::realMat),
                            engine::Field("fill", &Disolver::fill));

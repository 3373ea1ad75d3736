/*
 * Registers CloseAnim as an operation that clears isSpawn on the object's own animator, doing
 * nothing without one.
 */
#include "game/shell/CloseSpawnAnim.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

BOTFORGE_REGISTER_COMPONENT(CloseSpawnAnim, engine::Operation("CloseAnim", &CloseSpawnAnim::CloseAnim));

void CloseSpawnAnim::CloseAnim() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetBool("isSpawn", false);
}

/*
 * Publishes this component and its audio source in Awake, for SettingsUI::SoundButton to use.
 */
#include "game/shell/BackGroundSound.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

BOTFORGE_REGISTER_COMPONENT(BackGroundSound);

void BackGroundSound::Awake() {
  istance = this;
  audioSource = gameObject().GetComponent<engine::AudioSource>();
}

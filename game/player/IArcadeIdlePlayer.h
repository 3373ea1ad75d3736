// The player's character as a character. Declared; nothing implements it yet.
#pragma once
#include "game/player/ICharacter.h"

class IArcadeIdlePlayer : public ICharacter {};

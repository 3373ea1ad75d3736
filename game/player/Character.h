// The common base of the game's characters.
#pragma once
#include "engine/scene/Component.h"

class Character : public engine::Component {};

// Switching on and off with a bool parameter, or plainly.
#pragma once
#include "game/player/IActivate.h"

class IBoolActivate : public IActivateOf<bool> {};

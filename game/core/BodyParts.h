// A robot's six parts; a robot's body-part list is indexed by these numbers.
#pragma once
#include "engine/reflect/FieldCodec.h"

enum class BodyParts { Head = 0, Body = 1, LeftArm = 2, RightArm = 3, LeftLeg = 4, RightLeg = 5 };

inline constexpr int kBodyPartCount = 6;

BOTFORGE_ENUM_NAMES(BodyParts, "Head", "Body", "LeftArm", "RightArm", "LeftLeg", "RightLeg");

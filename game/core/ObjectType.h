// The kind of a carried or processed object; its value indexes per-kind
// arrays such as the carried stack's anchor points.
#pragma once
#include "engine/reflect/FieldCodec.h"

enum class ObjectType { RawIron = 0, RawCopper = 1, IronIngot = 2, CopperIngot = 3, Head = 4, Body = 5, Arm = 6, Leg = 7 };

inline constexpr int kObjectTypeCount = 8;

BOTFORGE_ENUM_NAMES(ObjectType, "RawIron", "RawCopper", "IronIngot", "CopperIngot", "Head", "Body", "Arm", "Leg");

// One reward of a chest: its icon in the reward panel, its weight and the
// draw range laid out from it, and the gifts it gives.
#pragma once
#include <string>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"

struct ChestUiElement {
  engine::Ref<engine::GameObject> icon;
  int chanseStartPoint = 0;  // first draw value that selects this reward
  int chanseEndPoint = 0;    // first draw value past its range
  int chansePoint = 0;       // the weight
  TemplateAsset chestGift;
  int count = 0;

  bool Holds(int draw) const { return chanseStartPoint <= draw && draw < chanseEndPoint; }

  // A negative weight would fold the ranges over each other; a negative
  // count means nothing a designer could want.
  void BotforgeCheck() const {
    RefuseNegative("chansePoint", chansePoint);
    RefuseNegative("count", count);
  }

  BOTFORGE_FIELDS(ChestUiElement, engine::Field("icon", &ChestUiElement::icon),
                  engine::Field("chanseStartPoint", &ChestUiElement::chanseStartPoint),
                  engine::Field("chanseEndPoint", &ChestUiElement::chanseEndPoint),
                  engine::Field("chansePoint", &ChestUiElement::chansePoint),
                  engine::Field("chestGift", &ChestUiElement::chestGift),
                  engine::Field("count", &ChestUiElement::count))

 private:
  static void RefuseNegative(const char* field, int value) {
    if (value < 0)
      throw engine::FieldError(std::string(field) + ": must be 0 or more (is " + std::to_string(value) + ")");
  }
};

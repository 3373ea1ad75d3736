// Component and asset types the level tests author: one field of every kind
// a level can hold, a small class family for component references, and a
// text asset kind that counts its loads.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Template.h"

enum class Ore { Iron, Copper, Gold };
BOTFORGE_ENUM_NAMES(Ore, "Iron", "Copper", "Gold");

struct Slot {
  int count = 0;
  engine::Vec3 offset{0.0f};
  BOTFORGE_FIELDS(Slot, engine::Field("count", &Slot::count), engine::Field("offset", &Slot::offset))
};

struct Note {
  std::string text;
  static int loads;
};

// Hook calls in order, as "Awake:<object>" and "Start:<object>".
std::vector<std::string>& HookLog();

class Mover : public engine::Component {
 public:
  float speed = 5.0f;
};

class FastMover : public Mover {};

class Probe : public engine::Component {
 public:
  Probe() { ++alive; }
  ~Probe() override { --alive; }
  void Awake() override;
  void Start() override;

  float speed = 1.0f;
  int count = 0;
  bool flag = false;
  std::string label;
  Ore ore = Ore::Iron;
  engine::Vec2 size{0.0f};
  engine::Vec3 offset{0.0f};
  engine::Vec4 color{1.0f};
  engine::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<int> numbers;
  std::array<engine::Vec3, 2> corners{};
  Slot slot;
  std::vector<Slot> slots;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Mover> mover;
  engine::Ref<Mover> pick;
  std::shared_ptr<const engine::Template> spawn;
  std::shared_ptr<const Note> note;
  std::shared_ptr<const Note> inlineNote;
  std::shared_ptr<Note> sharedNote;

  bool targetSetInAwake = false;
  static int alive;
};

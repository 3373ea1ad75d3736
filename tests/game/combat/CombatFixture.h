// Scene fixtures for the combat and campaign tests: units, buildings and the
// army command built in code, with scripted nav agents where a test needs an
// exact remaining distance.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/CodeTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/campaign/EnemyBuildManager.h"
#include "game/combat/BodyPartManager.h"
#include "game/combat/EnemyAIManager.h"
#include "game/combat/ParticleCollisionInstance.h"
#include "game/combat/SoldierAIManager.h"

namespace combat_test {

using engine::GameObject;
using engine::Json;
using engine::Vec3;

// A nav agent whose path and remaining distance the test sets.
class ScriptedAgent : public engine::NavMeshAgent {
 public:
  // Stands apart from SetDestination: asking for a destination does not give the agent a path, so
  // a test sets this itself when the unit should have one.
  bool path = false;
  // Stays unknown until the test sets a number, which is how a unit is put at an exact distance
  // from its goal without any walking.
  float distance = kUnknownDistance;
  bool stopped = false;
  int resets = 0;
  int destinations = 0;
  Vec3 asked{0.0f};

  // Records the request and reports success, but moves nothing. The counter lets a test prove that
  // a unit asked for no destination at all.
  bool SetDestination(const Vec3& point) override {
    asked = point;
    ++destinations;
    return true;
  }
  bool hasPath() const override { return path; }
  float remainingDistance() const override { return distance; }
  void Stop() override { stopped = true; }
  void Resume() override { stopped = false; }
  bool isStopped() const override { return stopped; }
  // Clears the path but leaves distance and stopped as the test set them.
  void ResetPath() override {
    path = false;
    ++resets;
  }
  // Empty on purpose: the base class's own work on enabling and disabling does not run, so the
  // agent depends on nothing but the fields above.
  void OnEnable() override {}
  void OnDisable() override {}
};

// Resolves {"ref": name} to the scene's first object of that name (active or not).
class NameContext : public engine::ReferenceContext {
 public:
  explicit NameContext(engine::Scene& scene) : scene_(scene) {}
  // Where names repeat, the first object in the scene's list wins, so objects that are referred to
  // need unique names. An unknown name throws a FieldError instead of yielding null.
  GameObject* ResolveObject(const Json& value) override {
    const std::string name = value.at("ref").get<std::string>();
    for (auto& o : scene_.objects())
      if (o->name() == name) return o.get();
    throw engine::FieldError("no object named " + name);
  }
  // Finds the asset by name in the map below, which a test must fill beforehand; an unknown name
  // makes at() throw. The pointer is untyped and the second argument is ignored, so nothing here
  // checks that the asset has the type the field expects.
  std::shared_ptr<const void> ResolveAsset(const Json& value, const void*) override {
    return assets.at(value.get<std::string>());
  }
  std::map<std::string, std::shared_ptr<const void>> assets;

 private:
  engine::Scene& scene_;
};

struct CombatWorld : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;

  // Must stay the first of these members: names takes a reference to it, and members are built in
  // order of declaration and destroyed in reverse.
  engine::Scene scene;
  NameContext names{scene};
  int shotsMade = 0;
  // shotsMade counts runs of this factory. The lambda holds the fixture's this pointer, so the
  // template must not be used after the fixture has gone.
  TemplateAsset shot = std::make_shared<engine::CodeTemplate>("Shot", [this](engine::Scene& s, engine::Transform* parent) {
    ++shotsMade;
    GameObject* o = s.CreateObject("Shot", parent);
    o->AddComponent<ParticleCollisionInstance>();
    return o;
  });

  // A fixed seed makes random choices repeat from run to run. A fixture that overrides SetUp has
  // to call this one first, as SoldierDamage does.
  void SetUp() override { engine::Random::InitState(7); }

  void Frame() { scene.Frame(kFrame); }
  // Runs whole frames until the time is reached, so Run(0.5f) is 30 frames. The small margin keeps
  // rounding in the clock from adding one more frame at the end.
  void Run(float seconds) {
    const double end = scene.clock().time() + seconds - 1e-6;
    while (scene.clock().time() < end) Frame();
  }

  // Sets a field as a level file would, through the component registry.
  void Author(engine::Component& c, const char* field, const Json& value) {
    const engine::ComponentType* type = engine::ComponentRegistry::Instance().TypeOf(c);
    // A failed ASSERT leaves just this function, and the calling test carries on with the field
    // unset.
    ASSERT_NE(type, nullptr);
    const engine::FieldInfo* info = type->FindField(field);
    ASSERT_NE(info, nullptr) << field;
    info->read(c, value, names);
  }
  static Json RefTo(const std::string& name) { return Json{{"ref", name}}; }

  // The position is set after parenting and in world space, so a child's place is given in world
  // coordinates as well, not relative to its parent.
  GameObject* Object(const std::string& name, const Vec3& at = Vec3(0.0f), GameObject* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetPosition(at);
    return o;
  }

  // A unit's common parts: a scripted agent, an animated model child, a hit point and a fire point.
  template <class Unit>
  Unit* MakeUnit(GameObject* root) {
    root->AddComponent<ScriptedAgent>();
    Object(root->name() + "Model", root->transform().position(), root)->AddComponent<engine::Animator>();
    GameObject* hit = Object(root->name() + "Hit", root->transform().position() + Vec3(0, 1, 0), root);
    GameObject* muzzle = Object(root->name() + "Muzzle", root->transform().position() + Vec3(0, 1, 0.5f), root);
    Unit* unit = root->AddComponent<Unit>();
    unit->hitPoint = hit;
    unit->firePoint = muzzle;
    // The shared template, so shots from all units of a test add up in the one shotsMade counter.
    unit->bullet = shot;
    unit->fireRate = 0.5f;
    unit->range = 5.0f;
    unit->damage = 10;
    return unit;
  }

  // Part i's animation id: arms 1 and 2, legs 4 and 8, so the legless sums are 12, 13 and 14.
  static int AnimatorIdOf(int part) {
    // Powers of two give each set of lost limbs its own sum: 13 can only be 1 + 4 + 8, the first
    // arm and both legs. Parts 0 and 1, head and body, add nothing.
    static constexpr int kIds[kBodyPartCount] = {0, 0, 1, 2, 4, 8};
    return kIds[part];
  }

  SoldierAIManager* Soldier(const Vec3& at, const std::string& name = "Soldier") {
    scene.BeginBatch();
    GameObject* root = Object(name, at);
    auto* parts = root->AddComponent<BodyPartManager>();
    for (int i = 0; i < kBodyPartCount; ++i) {
      BodyTypeHealth entry;
      entry.bodyPart = static_cast<BodyParts>(i);
      entry.animatorID = AnimatorIdOf(i);
      // Each part stands 0.3 higher than the one before, so part 4 is 1.2 above the root and a
      // drop's position shows which part it came from.
      entry.parts.push_back(Object(name + "Part" + std::to_string(i), at + Vec3(0, 0.3f * float(i), 0), root));
      parts->bodyTypeHealths.push_back(entry);
    }
    for (int k = 0; k < 2; ++k) {
      GameObject* oil = Object(name + "Oil" + std::to_string(k), at, root);
      // Hidden at first, so that finding one active later proves that a lost leg switched it on.
      oil->SetActive(false);
      parts->oils[static_cast<size_t>(k)] = oil;
    }
    // The mounts lie one unit apart along x, so the gun's position alone tells which mount it was
    // moved to.
    for (int k = 0; k < 3; ++k) parts->gunPosition[static_cast<size_t>(k)] = Object(name + "Mount" + std::to_string(k), at + Vec3(float(k), 2, 0), root);
    auto* soldier = MakeUnit<SoldierAIManager>(root);
    soldier->isSoldier = true;
    soldier->gun = Object(name + "Gun", at + Vec3(0.3f, 1, 0), root);
    scene.EndBatch();
    return soldier;
  }

  EnemyBuildManager* Building(const Vec3& at, const std::string& name = "Building") {
    return Object(name, at)->AddComponent<EnemyBuildManager>();
  }

  EnemyAIManager* Defender(const Vec3& at, EnemyBuildManager* building, const std::string& name = "Defender") {
    scene.BeginBatch();
    auto* enemy = MakeUnit<EnemyAIManager>(Object(name, at));
    enemy->buildManager = building;
    // Links both ways: the defender knows its building, and the building counts it among those
    // whose leaving decides the seizure. With a null building the defender stands alone.
    if (building) building->enemyAIManagers.push_back(enemy);
    scene.EndBatch();
    return enemy;
  }

  // Posts stand 2 apart along negative x at z = -10, so three are at x = 0, -2 and -4. Build one
  // army per scene: a second would repeat the names Post0, Post1 and so on, and a reference finds
  // the first object of that name.
  BaseDefanceManager* Army(int posts) {
    GameObject* root = Object("Army");
    auto* army = root->AddComponent<BaseDefanceManager>();
    Json list = Json::array();
    for (int i = 0; i < posts; ++i) {
      Object("Post" + std::to_string(i), Vec3(-2.0f * float(i), 0, -10));
      list.push_back(RefTo("Post" + std::to_string(i)));
    }
    // Comes after the loop because the names are looked up at this moment, and a post that did not
    // exist yet would throw.
    Author(*army, "soldierPositions", list);
    return army;
  }

  // Dereferences without a check, so the unit must come from MakeUnit, which adds the
  // ScriptedAgent.
  static ScriptedAgent& AgentOf(AIManager& unit) { return *unit.gameObject().GetComponent<ScriptedAgent>(); }
  static engine::Animator& AnimatorOf(AIManager& unit) {
    return *unit.gameObject().GetComponentInChildren<engine::Animator>();
  }
  // Skips objects already marked destroyed, since the scene's list can still hold them, but counts
  // inactive ones.
  int CountNamed(const std::string& name) const {
    int n = 0;
    for (auto& o : scene.objects()) n += (o->name() == name && !o->destroyed()) ? 1 : 0;
    return n;
  }
};

}  // namespace combat_test

/*
 * Puts one soldier through damage and part losses and checks which parts go, when, and what each
 * loss changes: gun mount, agent speed, oil, animation graph and drops. The fixture runs one frame
 * so that the soldier has started before a test touches it. Tests then lower its health through
 * HitTo or call DestrotBodyPart for a chosen part. A part is flagged as destroyed at once, but the
 * effects land when its dissolve completes, between 0.7 and 0.8 s later, so the tests step time
 * with Run(0.8f) before checking them.
 */
#include "engine/scene/CodeTemplate.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/combat/CombatFixture.h"

using namespace combat_test;

namespace {

// Counts the parts flagged as destroyed. The flag is set when a loss begins, so a part that is
// still dissolving counts too, unlike in totalDestroyedPart, which counts completed dissolves.
int Lost(const BodyPartManager& parts) {
  int n = 0;
  for (auto& e : parts.bodyTypeHealths) n += e.isDestroyed ? 1 : 0;
  return n;
}

}  // namespace

// The pointers are raw and refer to objects owned by the scene, so a test in which the robot goes
// must watch it through an engine::Ref instead.
struct SoldierDamage : CombatWorld {
  SoldierAIManager* soldier = nullptr;
  BodyPartManager* parts = nullptr;
  void SetUp() override {
    CombatWorld::SetUp();
    soldier = Soldier({0, 0, 0});
    parts = soldier->gameObject().GetComponent<BodyPartManager>();
    Frame();  // Start: startHealth = 100
  }
  // Takes the health to reach, not the damage: from 100, HitTo(76) deals 24. The difference is cut
  // to an int, so targets should be whole numbers. The target may lie below zero, as in HitTo(-5)
  // from 50, which deals 55.
  void HitTo(float health) {
    soldier->TakeHit(soldier->transform(), static_cast<int>(soldier->health - health));
  }
};

TEST_F(SoldierDamage, EveryQuarterOfTheStartingHealthCostsOneLimb) {
  struct Step {
    float health;
    int lost;
  };
  // The steps run on one soldier and build on each other, so health must fall from step to step.
  // The thresholds are 75, 50 and 25, and reaching one is enough: 76 costs nothing, 75 costs the
  // first limb. From 25 down to 1 no threshold is crossed, so the count stays at 3.
  for (Step s : {Step{76, 0}, Step{75, 1}, Step{60, 1}, Step{50, 2}, Step{25, 3}, Step{1, 3}}) {
    HitTo(s.health);
    EXPECT_EQ(Lost(*parts), s.lost) << "at health " << s.health;
  }
  // Head and body go only at zero health.
  EXPECT_FALSE(parts->bodyTypeHealths[0].isDestroyed);
  EXPECT_FALSE(parts->bodyTypeHealths[1].isDestroyed);
}

// A hit of 90 crosses 75, 50 and 25 together, so the number of losses must follow from the
// thresholds passed and not from the number of hits.
TEST_F(SoldierDamage, OneHitFrom100To10CostsThreeLimbsAtOnce) {
  HitTo(10);
  EXPECT_EQ(Lost(*parts), 3);
  EXPECT_FALSE(parts->bodyTypeHealths[0].isDestroyed);
  EXPECT_FALSE(parts->bodyTypeHealths[1].isDestroyed);
}

TEST_F(SoldierDamage, AHitToExactlyZeroDissolvesEverythingAndTheRobotGoesWithTheSixthDissolve) {
  // A Ref turns false once its object is destroyed, so it can still be tested after the robot has
  // gone, when a plain pointer would dangle.
  engine::Ref<GameObject> robot = &soldier->gameObject();
  HitTo(0);
  EXPECT_EQ(Lost(*parts), 6);
  Run(0.7f);
  EXPECT_TRUE(robot);
  // All six parts are flagged by now, yet no dissolve has completed after 0.7 s, and the robot
  // waits for completions, not for flags.
  EXPECT_EQ(parts->totalDestroyedPart, 0);
  EXPECT_GT(parts->dissolve[0], 0.3f);
  Run(0.1f);
  EXPECT_FALSE(robot);
}

TEST_F(SoldierDamage, TheRobotStaysUntilTheLastOfStaggeredDissolvesCompletes) {
  engine::Ref<GameObject> robot = &soldier->gameObject();
  HitTo(50);      // two limbs begin
  Run(0.5f);
  HitTo(-5);      // the rest begin 0.5 s later
  Run(0.3f);      // the first two completed, the rest still dissolving
  EXPECT_EQ(parts->totalDestroyedPart, 2);
  EXPECT_TRUE(robot);
  // Brings the four later parts to 0.8 s of dissolving, which completes them and lets the robot
  // go.
  Run(0.5f);
  EXPECT_FALSE(robot);
}

TEST_F(SoldierDamage, DissolveWritesItsValueIntoThePartsOwnMaterialsOnly) {
  auto solid = std::make_shared<engine::Material>("Robot");
  solid->SetFloat("_Dissolve", 0.0f);
  // The two lists differ in length so that the size checks below show which one a part received:
  // part 0 gets the five from the first list, part 4 the two from the second.
  parts->materialLists = {MaterialList{{solid, solid, solid, solid, solid}}, MaterialList{{solid, solid}}};
  GameObject* legMesh = parts->bodyTypeHealths[4].parts[0].Get();
  legMesh->AddComponent<engine::MeshRenderer>();
  // A fresh robot copies its materials when it starts.
  SoldierAIManager* fresh = Soldier({3, 0, 0}, "Fresh");
  auto* freshParts = fresh->gameObject().GetComponent<BodyPartManager>();
  // Has to be set before the Frame below, because the copies are made when the robot starts; the
  // fixture's own soldier has already started and is too late for this.
  freshParts->materialLists = parts->materialLists;
  freshParts->bodyTypeHealths[4].parts[0]->AddComponent<engine::MeshRenderer>();
  Frame();
  ASSERT_EQ(freshParts->bodyTypeHealths[0].materialLists.size(), 5u);
  ASSERT_EQ(freshParts->bodyTypeHealths[4].materialLists.size(), 2u);
  // Compared by pointer: the part must hold its own copy, or dissolving one leg would fade every
  // robot that shares the material.
  EXPECT_NE(freshParts->bodyTypeHealths[4].materialLists[0], solid);
  auto* renderer = freshParts->bodyTypeHealths[4].parts[0]->GetComponent<engine::MeshRenderer>();
  // The renderer has to draw the very copies that the dissolve writes to, otherwise the value
  // would change without being seen.
  EXPECT_EQ(renderer->drawnMaterials(), freshParts->bodyTypeHealths[4].materialLists);

  freshParts->DestrotBodyPart(4);
  Run(0.4f);
  // Read halfway through, when the value lies strictly between its start at 0 and its end at 0.5.
  // The next checks show that both materials of the part carry it, while the other leg and the
  // shared source stay at 0.
  const float mid = freshParts->bodyTypeHealths[4].materialLists[1]->GetFloat("_Dissolve");
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 0.5f);
  EXPECT_FLOAT_EQ(freshParts->bodyTypeHealths[4].materialLists[0]->GetFloat("_Dissolve"), mid);
  EXPECT_FLOAT_EQ(freshParts->bodyTypeHealths[5].materialLists[0]->GetFloat("_Dissolve"), 0.0f);
  EXPECT_FLOAT_EQ(solid->GetFloat("_Dissolve"), 0.0f);
  Run(0.4f);
  EXPECT_FLOAT_EQ(freshParts->dissolve[4], 0.5f);
}

TEST_F(SoldierDamage, AfterAnArmIsLostFurtherLimbLossesAreLegs) {
  // The lost limb is drawn at random, so one seed could pass by luck. Eight seeds, each with a
  // fresh robot, make it unlikely that a wrong draw of the second arm goes unnoticed.
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    engine::Random::InitState(seed);
    SoldierAIManager* s = Soldier({0, 0, 2.0f * float(seed)}, "S" + std::to_string(seed));
    auto* p = s->gameObject().GetComponent<BodyPartManager>();
    Frame();
    p->DestrotBodyPart(static_cast<int>(BodyParts::LeftArm));
    Run(0.8f);
    // The choice of later limbs rests on this flag, so the test stops here if it is missing.
    ASSERT_TRUE(p->isHandDestroyed);
    // Two hits of 25 take health from 100 to 75 and then to 50, one threshold each, so two limbs
    // go. With an arm already lost, both must be legs, parts 4 and 5, and the other arm, part 3,
    // must stay.
    s->TakeHit(s->transform(), 25);
    s->TakeHit(s->transform(), 25);
    EXPECT_TRUE(p->bodyTypeHealths[4].isDestroyed && p->bodyTypeHealths[5].isDestroyed) << "seed " << seed;
    EXPECT_FALSE(p->bodyTypeHealths[3].isDestroyed) << "seed " << seed;
  }
}

TEST_F(SoldierDamage, LostLimbsMoveTheGunSlowTheRobotAndShowOil) {
  auto& agent = AgentOf(*soldier);
  // Starts at 7 so that both slowdowns show: 5 after the first leg, 3 after the second.
  agent.speed = 7.0f;
  GameObject* gun = soldier->gun.Get();
  const Vec3 gunStart = gun->transform().position();

  parts->DestrotBodyPart(static_cast<int>(BodyParts::LeftArm));
  Run(0.8f);
  // Losing the left arm alone leaves the gun where it was; it moves to a mount when the robot
  // becomes legless further down.
  EXPECT_EQ(gun->transform().position(), gunStart);

  parts->DestrotBodyPart(static_cast<int>(BodyParts::LeftLeg));
  Run(0.8f);
  EXPECT_FLOAT_EQ(agent.speed, 5.0f);
  EXPECT_TRUE(parts->oils[0]->activeSelf());
  EXPECT_FALSE(parts->oils[1]->activeSelf());
  EXPECT_FALSE(parts->noLeg);

  parts->DestrotBodyPart(static_cast<int>(BodyParts::RightLeg));  // id 1 + 4 + 8 = 13: legless
  Run(0.8f);
  EXPECT_EQ(parts->animatorControllerId, 13);
  EXPECT_TRUE(parts->noLeg);
  EXPECT_FLOAT_EQ(agent.speed, 3.0f);  // exactly, not 5 - 2
  EXPECT_TRUE(parts->oils[1]->activeSelf());
  EXPECT_EQ(gun->transform().parent(), &parts->gunPosition[2]->transform());
  // The gun is not just given a new parent but also snapped onto the mount, so no offset from its
  // old place remains.
  EXPECT_EQ(gun->transform().position(), parts->gunPosition[2]->transform().position());
}

TEST_F(SoldierDamage, ARightArmLossMountsTheGunAtTheFirstPointAndLeglessWithItAtTheSecond) {
  GameObject* gun = soldier->gun.Get();
  parts->DestrotBodyPart(static_cast<int>(BodyParts::RightArm));
  Run(0.8f);
  // The right arm adds 2 to the sum, and that alone is enough to move the gun to mount 0.
  EXPECT_EQ(gun->transform().parent(), &parts->gunPosition[0]->transform());
  parts->DestrotBodyPart(static_cast<int>(BodyParts::LeftLeg));
  parts->DestrotBodyPart(static_cast<int>(BodyParts::RightLeg));
  Run(0.8f);
  // 2 for the right arm plus 4 and 8 for the legs. The gun then changes mounts a second time, from
  // 0 to 1.
  EXPECT_EQ(parts->animatorControllerId, 14);
  EXPECT_EQ(gun->transform().parent(), &parts->gunPosition[1]->transform());
}

TEST_F(SoldierDamage, ParallelLossesSwitchTheAnimationGraphByTheSumAtEachCompletion) {
  std::vector<std::shared_ptr<const engine::AnimationGraph>> graphs;
  // One separate graph for each sum that 1, 2, 4 and 8 can make, 0 to 15, so comparing pointers
  // tells exactly which id was used.
  for (int id = 0; id <= 15; ++id) graphs.push_back(std::make_shared<engine::AnimationGraph>());
  parts->animatorController = graphs;
  parts->DestrotBodyPart(static_cast<int>(BodyParts::LeftLeg));  // +4
  Run(0.3f);
  parts->DestrotBodyPart(static_cast<int>(BodyParts::RightLeg));  // +8, both dissolving
  // The sum grows as soon as a loss begins, before either leg has finished dissolving, whereas the
  // graph is switched on completion.
  EXPECT_EQ(parts->animatorControllerId, 12);
  Run(0.5f);  // the left leg completes: the graph for the sum so far, 12
  EXPECT_EQ(parts->animator->graph, graphs[12]);
  EXPECT_EQ(parts->totalDestroyedPart, 1);
  Run(0.3f);
  EXPECT_EQ(parts->totalDestroyedPart, 2);
  EXPECT_EQ(parts->animator->graph, graphs[12]);
}

struct DropCase {
  int count;
  int dropsPerPart;
};
struct Drops : SoldierDamage, ::testing::WithParamInterface<DropCase> {};

// The number of drops per part is the count less one, but no less than one, even for a count of 0.
TEST_P(Drops, EachLostPartDropsCountLessOneButAtLeastOneOfEachMaterial) {
  int made = 0;
  auto ingot = std::make_shared<engine::CodeTemplate>("Ingot", [&made](engine::Scene& s, engine::Transform* parent) {
    ++made;
    return s.CreateObject("Ingot", parent);
  });
  parts->resourcesMaterials = {MadeMaterialType{ObjectType::IronIngot, ingot}};
  for (auto& e : parts->bodyTypeHealths) e.madeResourcesMatirial = {MadeMatirial(ObjectType::IronIngot, GetParam().count)};
  // Noted before the loss, so that the drops are compared with the place where the leg was.
  const Vec3 legAt = parts->bodyTypeHealths[4].parts[0]->transform().position();
  parts->DestrotBodyPart(4);
  Run(0.8f);
  EXPECT_EQ(made, GetParam().dropsPerPart);
  for (auto& o : scene.objects()) {
    if (o->name() == "Ingot") {
      EXPECT_EQ(o->transform().position(), legAt);
    }
  }
}

// Counts 0, 1 and 2 all end at the minimum of one; 4 gives 4 - 1 = 3.
INSTANTIATE_TEST_SUITE_P(Counts, Drops, ::testing::Values(DropCase{0, 1}, DropCase{1, 1}, DropCase{2, 1}, DropCase{4, 3}));

// Three iron give 2 drops per part and two copper give 1, so six parts yield 12 + 6 = 18.
TEST_F(SoldierDamage, ARobotOfThreeIronAndTwoCopperDropsEighteenCollectablesOverItsSixParts) {
  std::map<std::string, int> made;
  // The name is captured by value because the template runs long after maker has returned; the
  // counts are captured by reference so that the test can read them.
  auto maker = [&made](const std::string& name) {
    return std::make_shared<engine::CodeTemplate>(name, [&made, name](engine::Scene& s, engine::Transform* parent) {
      ++made[name];
      return s.CreateObject(name, parent);
    });
  };
  // Iron has two entries on purpose. The first match is used, so SecondIron must stay at 0.
  parts->resourcesMaterials = {MadeMaterialType{ObjectType::CopperIngot, maker("Copper")},
                               MadeMaterialType{ObjectType::IronIngot, maker("Iron")},
                               MadeMaterialType{ObjectType::IronIngot, maker("SecondIron")}};
  for (auto& e : parts->bodyTypeHealths)
    e.madeResourcesMatirial = {MadeMatirial(ObjectType::IronIngot, 3), MadeMatirial(ObjectType::CopperIngot, 2),
                               MadeMatirial(ObjectType::RawIron, 5)};  // no entry: drops nothing
  HitTo(0);
  Run(0.8f);
  EXPECT_EQ(made["Iron"], 12);
  EXPECT_EQ(made["Copper"], 6);
  EXPECT_EQ(made["SecondIron"], 0);
}

/*
 * Steps an animator through a small scene in fixed frames and checks which state it is in, how the
 * bones are turned and how often its events fired. The fixture builds a character with a few bones
 * and gives it a graph; a test then sets flags or plays a state, runs frames, and reads the
 * results. Flags act only when a frame runs, so each change is followed by one. A counting
 * component, registered under the operation name that the graphs use, makes the events visible.
 * The remaining tests load graphs from text and from files, and check the wording of the errors.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Rotation.h"
#include "engine/scene/Scene.h"

using engine::Animator;
using engine::AnimationGraph;
using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts the strikes an animation event calls by name.
class StrikeCounter : public engine::Component {
 public:
  int strikes = 0;
  void Strike() { ++strikes; }
};

std::shared_ptr<const AnimationGraph> Graph(const char* text) { return AnimationGraph::FromJson(json::parse(text), "test"); }

// Mining doesn't say whether it loops, and the strike counts below rely on it looping. LegR has no
// object in the fixture, so the Run state also plays with a channel whose bone is absent.
const char* kPlayerLike = R"({
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "clip": { "length": 1 } },
    { "name": "Run", "clip": { "length": 0.4, "channels": [
        { "bone": "LegL", "axis": [1, 0, 0], "swing": 30 },
        { "bone": "LegR", "axis": [1, 0, 0], "swing": 30, "phase": 0.5 } ] } },
    { "name": "Mining", "clip": { "length": 0.5, "events": [ { "time": 0.25, "operation": "Strike" } ],
        "channels": [ { "bone": "Arm", "axis": [1, 0, 0], "angle": -45 } ] } },
    { "name": "Spawn", "clip": { "length": 0.5, "loop": false, "events": [ { "time": 0, "operation": "Strike" } ] } }
  ],
  "transitions": [
    { "from": "Any", "to": "Mining", "when": { "isMining": true } },
    { "from": "Mining", "to": "Idle", "when": { "isMining": false } },
    { "from": "Idle", "to": "Run", "when": { "isRun": true } },
    { "from": "Run", "to": "Idle", "when": { "isRun": false } },
    { "from": "Spawn", "to": "Idle", "exitTime": 1 }
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared: the scene must come first, and each
  // parent before the objects placed under it.
  engine::Scene scene;
  engine::GameObject* character = scene.CreateObject("character");
  engine::GameObject* legL = scene.CreateObject("LegL", &character->transform());
  engine::GameObject* body = scene.CreateObject("Body", &character->transform());
  engine::GameObject* arm = scene.CreateObject("Arm", &body->transform());  // deeper than a child
  StrikeCounter* counter = character->AddComponent<StrikeCounter>();
  Animator* animator = character->AddComponent<Animator>();

  void SetUp() override {
    // A rest position away from zero lets a test notice if swinging the leg also moved it.
    legL->transform().SetLocalPosition({-0.2f, 0.5f, 0.0f});
    animator->graph = Graph(kPlayerLike);
  }
  // Rounds to the nearest whole frame, since a bare cast could drop one when the division lands
  // just below an integer. Run(0.1f) is 6 frames and Run(kFrame) is 1.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) scene.Frame(kFrame);
  }
};

}  // namespace

// The string must match the "operation" in the graphs' events, which is how an event finds Strike.
BOTFORGE_REGISTER_COMPONENT(StrikeCounter, engine::Operation("Strike", &StrikeCounter::Strike));

namespace {

TEST_F(AnimatorTest, FlagsMoveTheControllerBetweenStates) {
  Run(kFrame);
  EXPECT_EQ(animator->state, "Idle");
  animator->SetBool("isRun", true);
  Run(kFrame);
  EXPECT_EQ(animator->state, "Run");
  // isRun stays set from here on, which is why the character goes back to Run at the end, by way
  // of Idle.
  animator->SetBool("isMining", true);
  Run(kFrame);
  EXPECT_EQ(animator->state, "Mining") << "\"Any\" leaves every state";
  // isMining is still true, so the "Any" transition matches on each of these frames.
  Run(0.1f);
  EXPECT_EQ(animator->state, "Mining") << "no transition back into the state playing";
  animator->SetBool("isMining", false);
  Run(kFrame);
  EXPECT_EQ(animator->state, "Idle") << "one transition per frame";
  Run(kFrame);
  EXPECT_EQ(animator->state, "Run");
}

TEST_F(AnimatorTest, EventsCallTheOperationOnTheObjectsComponentsAtTheirTime) {
  animator->SetBool("isMining", true);
  Run(0.2f);
  EXPECT_EQ(counter->strikes, 0);
  Run(0.1f);
  EXPECT_EQ(counter->strikes, 1);
  // Strikes fall at 0.25, 0.75, 1.25 and 1.75 s; the next would come at 2.25 s.
  Run(1.7f);  // 2 s of mining in all, a strike every 0.5 s
  EXPECT_EQ(counter->strikes, 4);
  animator->SetBool("isMining", false);
  // Another second of mining would have added two strikes.
  Run(1.0f);
  EXPECT_EQ(counter->strikes, 4) << "no strikes once the state is left";
}

// No frame here ends exactly on 0.25, so an event has to fire when a step crosses its time. The
// clip time goes 0.017, 0.317, then 0.617, which wraps to 0.117, then 0.417.
TEST_F(AnimatorTest, LongFrameFiresEveryStrikeItPassed) {
  animator->SetBool("isMining", true);
  scene.Frame(kFrame);
  scene.Frame(0.3f);  // passes 0.25
  EXPECT_EQ(counter->strikes, 1);
  scene.Frame(0.3f);  // wraps at 0.5 and ends at 0.12 of the second loop
  scene.Frame(0.3f);  // passes 0.25 of the second loop
  EXPECT_EQ(counter->strikes, 2);
}

TEST_F(AnimatorTest, EventsOnOtherObjectsAndUnknownOperationsAreLeftAlone) {
  auto* other = scene.CreateObject("other")->AddComponent<StrikeCounter>();
  // There is no defaultState, so the only state listed is the one that plays. The unknown
  // operation comes after Strike in the clip, and the second loop's strike shows that playing went
  // on past it.
  animator->graph = Graph(R"({ "states": [ { "name": "A", "clip": { "length": 0.5,
      "events": [ { "time": 0.1, "operation": "Strike" }, { "time": 0.2, "operation": "NoSuchOperation" } ] } } ] })");
  Run(1.0f);
  // Strikes at 0.1 s and, one loop of 0.5 s later, at 0.6 s.
  EXPECT_EQ(counter->strikes, 2);
  EXPECT_EQ(other->strikes, 0);
}

TEST_F(AnimatorTest, OneShotClipFiresOnceAndLeavesAtItsExitTime) {
  // Played before the first frame, so Spawn replaces the default state from the start.
  ASSERT_TRUE(animator->Play("Spawn"));
  Run(0.4f);
  EXPECT_EQ(counter->strikes, 1) << "an event at time 0 fires when the state starts";
  EXPECT_EQ(animator->state, "Spawn");
  // The exit time is a fraction of the clip: 1 means the end of the 0.5 s clip, which these frames
  // pass at 0.6 s in all.
  Run(0.2f);
  EXPECT_EQ(animator->state, "Idle");
  EXPECT_EQ(counter->strikes, 1);
  // An unknown state name is reported by the return value, not by an exception.
  EXPECT_FALSE(animator->Play("Fly"));
}

TEST_F(AnimatorTest, RunningSwingsTheLegsAndStandingPutsThemBack) {
  const engine::Vec3 rest = legL->transform().localPosition();
  animator->SetBool("isRun", true);
  scene.Frame(kFrame);  // enters Run at time 0
  Run(0.1f - kFrame);   // a quarter of the 0.4 s stride (the frame of entry plays too)
  // Angle gives the size of the turn without its sign, which is why the arm's -45 is checked as 45
  // further down.
  const float swing = engine::Angle(legL->transform().localRotation(), engine::kIdentityRotation);
  EXPECT_NEAR(swing, 30.0f, 3.0f);
  EXPECT_EQ(legL->transform().localPosition(), rest);

  animator->SetBool("isRun", false);
  // Idle has no channels, so the leg returns to rest only if leaving Run undoes its pose.
  Run(kFrame);
  EXPECT_NEAR(engine::Angle(legL->transform().localRotation(), engine::kIdentityRotation), 0.0f, 1e-3f);
  animator->SetBool("isMining", true);
  Run(kFrame);
  EXPECT_NEAR(engine::Angle(arm->transform().localRotation(), engine::kIdentityRotation), 45.0f, 1e-3f)
      << "bones are found at any depth below the animator";
}

TEST_F(AnimatorTest, ReplacingTheGraphRestartsItAndKeepsTheFlags) {
  animator->SetBool("isRun", true);
  Run(0.1f);
  ASSERT_EQ(animator->state, "Run");
  // Stand is listed second, so starting in it shows that defaultState is obeyed. The graph's own
  // isRun is false, against the true already set.
  animator->SetGraph(Graph(R"({ "defaultState": "Stand", "flags": { "isRun": false, "isSpawn": true },
      "states": [ { "name": "Walk" }, { "name": "Stand" } ],
      "transitions": [ { "from": "Stand", "to": "Walk", "when": { "isRun": true } } ] })"));
  // Checked before another frame runs: SetGraph itself changes the state and resets the pose.
  EXPECT_EQ(animator->state, "Stand");
  EXPECT_NEAR(engine::Angle(legL->transform().localRotation(), engine::kIdentityRotation), 0.0f, 1e-3f)
      << "the old graph's pose is undone";
  EXPECT_TRUE(animator->GetBool("isRun")) << "a flag already set keeps its value";
  EXPECT_TRUE(animator->GetBool("isSpawn")) << "a new flag takes the graph's starting value";
  Run(kFrame);
  // The kept isRun flag is what fires this transition; the graph's starting value would have left
  // it in Stand.
  EXPECT_EQ(animator->state, "Walk");
}

TEST_F(AnimatorTest, DisabledOrPausedAnimatorDoesNotAdvance) {
  animator->SetBool("isMining", true);
  // One frame enters Mining, leaving the clip at 0.017 s, before its strike at 0.25 s.
  Run(kFrame);
  animator->SetEnabled(false);
  Run(1.0f);
  EXPECT_EQ(counter->strikes, 0);
  animator->SetEnabled(true);
  scene.clock().SetTimeScale(0.0f);
  Run(1.0f);
  EXPECT_EQ(counter->strikes, 0) << "clips run in game time";
  scene.clock().SetTimeScale(1.0f);
  // The clip goes on from 0.017 s to 0.317 s and passes a single strike. Had the stopped seconds
  // been caught up, there would be more.
  Run(0.3f);
  EXPECT_EQ(counter->strikes, 1);
}

TEST(AnimationGraphFile, ProblemsNameWhereTheyAre) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message gives the path to the fault, with list positions counted from 0, then the
  // problem. The name "bad" passed to the loader does not appear in it.
  const Case cases[] = {
      {R"({})", "missing \"states\""},
      {R"({ "states": [] })", "states: a graph needs at least one state"},
      {R"({ "states": [ { "name": "A" } ], "stats": 1 })", "unknown field \"stats\""},
      {R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "states: [1]: name: a second state named \"A\""},
      {R"({ "states": [ { "name": "A", "clip": { "length": "long" } } ] })", "states: [0]: clip: length: expected a number"},
      {R"({ "states": [ { "name": "A", "clip": { "channels": [ { "axis": [1, 0, 0] } ] } } ] })",
       "states: [0]: clip: channels: [0]: missing \"bone\""},
      {R"({ "states": [ { "name": "A", "clip": { "events": [ { "time": -1, "operation": "X" } ] } } ] })",
       "states: [0]: clip: events: [0]: time: must be 0 or more"},
      {R"({ "states": [ { "name": "A" } ], "defaultState": "B" })", "defaultState: no state named \"B\""},
      {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "C" } ] })",
       "transitions: [0]: to: no state named \"C\""},
      {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "Any", "to": "A", "when": { "isRun": 1 } } ] })",
       "transitions: [0]: when: isRun: expected true or false"},
  };
  for (const auto& c : cases) {
    try {
      AnimationGraph::FromJson(json::parse(c.text), "bad");
      // Reached only when the loader threw nothing. An exception of another type is not caught
      // below and fails the whole test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::AssetError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

// The player's own graph: standing, running and mining, with the strike
// calling the mining operation.
TEST(AnimationGraphFile, PlayerGraphOfTheGameLoads) {
  std::ifstream in(std::string(BOTFORGE_SOURCE_DIR) + "/content/animations/Player.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto graph = AnimationGraph::FromJson(json::parse(text.str()), "Player");
  // FindState gives a negative number for an unknown name. These checks stop the test before the
  // cast to size_t below could turn that into a huge index.
  ASSERT_GE(graph->FindState("Mining"), 0);
  ASSERT_GE(graph->FindState("Run"), 0);
  const auto& mining = graph->states[static_cast<size_t>(graph->FindState("Mining"))].clip;
  ASSERT_FALSE(mining.events.empty());
  EXPECT_EQ(mining.events[0].operation, "Mining");
}

}  // namespace

namespace {

// Graphs load by name from the content folder; a bad one names its own file.
TEST(AnimationGraphFile, LoadsByNameAndNamesItsFileWhenBad) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("botforge-anim-" + std::to_string(::getpid()));
  fs::create_directories(root / "animations");
  // These temporary streams close at the end of their statements, so both files are complete
  // before the library loads them.
  std::ofstream(root / "animations" / "Wave.json") << R"({ "states": [ { "name": "Wave" } ] })";
  std::ofstream(root / "animations" / "Broken.json") << R"({ "states": [ { "name": "A", "speed": "fast" } ] })";
  engine::AssetLibrary& library = engine::AssetLibrary::Instance();
  // The library is shared by the whole process. The old content root is copied here and put back
  // at the end, or later tests would look for assets in a deleted folder.
  const engine::ContentRoot previous = library.content();
  library.SetContent(engine::ContentRoot(root));

  auto wave = library.Load<AnimationGraph>(json("Wave"));
  // The file has no name of its own at the top level, so the graph's name comes from the one it
  // was loaded by.
  EXPECT_EQ(wave->name, "Wave");
  EXPECT_EQ(wave->states.at(0).name, "Wave");
  try {
    library.Load<AnimationGraph>(json("Broken"));
    ADD_FAILURE() << "a bad graph loaded";
  } catch (const engine::AssetError& e) {
    const std::string message = e.what();
    // Searches for a part of the message, because the path before the file name differs from run
    // to run.
    EXPECT_NE(message.find("Broken.json: states: [0]: speed: expected a number"), std::string::npos) << message;
  }
  library.SetContent(previous);
  library.Clear();
  fs::remove_all(root);
}

}  // namespace

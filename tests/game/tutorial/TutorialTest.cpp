/*
 * Plays through the tutorial in a small level and checks when each camera tour starts, where it
 * goes and what the prompt says. Milestones are produced the way the game does it: objects are
 * destroyed, or the assembly machine's flag is set, and the tutorial notices in the next frame. It
 * then hands a viewpoint to the tour camera, which switches the follow component off for the trip
 * and on again afterwards. The milestones may come in different orders, so several tests take them
 * out of sequence. The arrow is tested alone, without the level.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Euler.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/player/CamereFollowPlayer.h"
#include "game/production/MergeMachineController.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialArrowAnim.h"
#include "game/tutorial/TutorialCamera.h"
#include "game/tutorial/TutorialPrompt.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The tutorial's level in small: two mines, two furnace steps, the assembly
// machine, three viewpoints, the camera with its follow and the station's arrow.
struct TutorialWorld {
  engine::Scene scene;
  engine::GameObject* ironMine = nullptr;
  engine::GameObject* copperMine = nullptr;
  engine::GameObject* ironStep = nullptr;
  engine::GameObject* copperStep = nullptr;
  engine::GameObject* furnaces = nullptr;
  engine::GameObject* mergeView = nullptr;
  engine::GameObject* attackView = nullptr;
  engine::GameObject* arrow = nullptr;
  engine::GameObject* camera = nullptr;
  CamereFollowPlayer* follow = nullptr;
  TutorialCamera* tour = nullptr;
  MergeMachineController* machine = nullptr;
  Tutorial* tutorial = nullptr;

  // Sets the position at creation, so every object stands in its place before the level's first
  // frame.
  engine::GameObject* At(const char* name, const engine::Vec3& position) {
    engine::GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(position);
    return o;
  }

  // The time is how long the camera glides to a viewpoint, in seconds. With the default of 1 a
  // tour arrives after 60 frames.
  explicit TutorialWorld(float time = 1.0f) {
    scene.BeginBatch();
    ironMine = At("ironMine", {2, 0, 4});
    copperMine = At("copperMine", {-2, 0, 4});
    ironStep = At("ironFurnaceStep", {6, 0, 9});
    copperStep = At("copperFurnaceStep", {-6, 0, 9});
    furnaces = At("furnacesView", {0, 14, -3});
    furnaces->transform().SetRotation(engine::EulerToQuat({50, 0, 0}));
    mergeView = At("mergeView", {10, 14, 0});
    mergeView->transform().SetRotation(engine::EulerToQuat({50, 30, 0}));
    attackView = At("attackView", {0, 14, 20});
    attackView->transform().SetRotation(engine::EulerToQuat({60, 0, 0}));
    arrow = At("attackArrow", {0, 2, 22});
    // Starts hidden; the attack tour is what reveals it.
    arrow->SetActive(false);
    engine::GameObject* player = At("player", {0, 0, 0});
    camera = At("camera", {0, 18, -20});
    // The follow and the tour sit on the same camera object, and only one of them may move it at a
    // time. That is why tests read follow->enabled() to learn who is in charge.
    follow = camera->AddComponent<CamereFollowPlayer>();
    follow->target = player;
    follow->speed = 0.1f;
    tour = camera->AddComponent<TutorialCamera>();
    tour->_camereFollowPlayer = follow;
    tour->_time = time;
    machine = At("assembly", {10, 0, 0})->AddComponent<MergeMachineController>();
    tutorial = At("tutorial", {0, 0, 0})->AddComponent<Tutorial>();
    tutorial->ironMine = ironMine;
    tutorial->copperMine = copperMine;
    // The furnace fields hold the step objects, whose disappearance counts as the step being done.
    // The place to look at is the separate furnaces view.
    tutorial->ironFurnace = ironStep;
    tutorial->coperFurnace = copperStep;
    tutorial->tutorialCamera = tour;
    tutorial->furnaces = furnaces;
    tutorial->mergeMachine = mergeView;
    tutorial->attackButton = attackView;
    tutorial->mergeMachineController = machine;
    tutorial->_attackButtonArrow = arrow;
    scene.EndBatch();
    // One frame runs here, so each test starts with a level already under way and nothing
    // triggered.
    scene.Frame(kFrame);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  engine::Vec3 CameraAt() const { return camera->transform().position(); }
};

float Distance(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(a - b); }

TEST(Tutorial, TheFurnaceTourWaitsForBothMines) {
  TutorialWorld w;
  w.scene.Destroy(w.ironMine);
  // Half a second with one mine left must not start the tour.
  w.Frames(30);
  EXPECT_FALSE(w.tutorial->furnaceState) << "the copper mine still stands";
  EXPECT_TRUE(w.follow->enabled());

  // The copper mine is worked out (a mine queues its own destruction while
  // digging): the tour starts in that very frame.
  w.scene.Destroy(w.copperMine);
  // A single frame both removes the mine and lets the tutorial see that it is gone.
  w.scene.Frame(kFrame);
  EXPECT_TRUE(w.tutorial->furnaceState);
  EXPECT_FALSE(w.follow->enabled()) << "the camera is on its way to the furnaces";
  EXPECT_FALSE(w.tutorial->mergeState);
  EXPECT_FALSE(w.tutorial->attackState);
  // With the frame above this makes 60, the full second of the glide.
  w.Frames(59);
  EXPECT_LT(Distance(w.CameraAt(), w.furnaces->transform().position()), 1e-3f);
}

TEST(Tutorial, AFirstSoldierBeforeTheFurnacesShowsTheAttackStationFirst) {
  TutorialWorld w;
  // Set directly in place of producing a soldier; the tutorial only reads the flag.
  w.machine->firstSoldierSpawned = true;
  w.scene.Frame(kFrame);
  EXPECT_TRUE(w.tutorial->attackState);
  EXPECT_TRUE(w.arrow->activeSelf());
  EXPECT_FALSE(w.tutorial->furnaceState);
  EXPECT_FALSE(w.tutorial->mergeState);
  // The frame that noticed the soldier was the first of the 60.
  w.Frames(59);
  EXPECT_LT(Distance(w.CameraAt(), w.attackView->transform().position()), 1e-3f);

  // The furnace steps finish later: their own tour follows, once.
  w.Frames(120);
  w.scene.Destroy(w.ironStep);
  w.scene.Destroy(w.copperStep);
  w.scene.Frame(kFrame);
  EXPECT_TRUE(w.tutorial->mergeState);
  EXPECT_FALSE(w.tutorial->furnaceState) << "the mines still stand";
  // The second tour also reaches its view in 60 frames, wherever the camera was when it started.
  w.Frames(59);
  EXPECT_LT(Distance(w.CameraAt(), w.mergeView->transform().position()), 1e-3f);
}

// The prompt names the step after the latest milestone, whatever their order.
TEST(TutorialPrompt, NamesTheStepOfTheLatestMilestone) {
  TutorialWorld w;
  auto* text = w.At("prompt", {0, 0, 0})->AddComponent<engine::Text>();
  text->text = "authored";
  auto* prompt = text->gameObject().AddComponent<TutorialPrompt>();
  prompt->tutorial = w.tutorial;
  prompt->text = text;
  // One line per step: index 0 before any milestone, then 1 after the mines, 2 after the furnace
  // steps, 3 after the first soldier.
  prompt->steps = {"DIG", "SMELT", "BUILD", "ATTACK"};
  // Two frames, so the prompt sees the tutorial's new state whichever of the two updates first.
  w.Frames(2);
  EXPECT_EQ(text->text, "DIG");
  w.scene.Destroy(w.ironStep);
  w.scene.Destroy(w.copperStep);
  w.Frames(2);
  EXPECT_EQ(text->text, "BUILD") << "the furnace steps are done before the rocks";
  // The mines alone would call for index 1, but index 2 has already been reached.
  w.scene.Destroy(w.ironMine);
  w.scene.Destroy(w.copperMine);
  w.Frames(2);
  EXPECT_EQ(text->text, "BUILD") << "a later milestone does not step back";
  w.machine->firstSoldierSpawned = true;
  w.Frames(2);
  EXPECT_EQ(text->text, "ATTACK");
  // The current step is index 3 and the list now ends at 2, so there is no line to show.
  prompt->steps = {"DIG", "SMELT", "BUILD"};
  text->text = "kept";
  w.Frames(2);
  EXPECT_EQ(text->text, "kept") << "a step with no line leaves the text alone";
}

TEST(TutorialCamera, GlidesOutHoldsGlidesBackAndFollowsAgain) {
  TutorialWorld w(2.0f);
  // Taken before the tour begins, to compare with where the camera ends up.
  const engine::Vec3 home = w.CameraAt();
  const engine::Quat homeRotation = w.camera->transform().rotation();
  w.tour->LookTarget(w.attackView->transform());
  const engine::Vec3 view = w.attackView->transform().position();
  double arrived = -1, leftAgain = -1, following = -1;
  // Six seconds cover the whole trip and leave some time for following afterwards.
  for (int frame = 1; frame <= 6 * 60; ++frame) {
    w.scene.Frame(kFrame);
    const double t = frame * static_cast<double>(kFrame);
    const bool atView = Distance(w.CameraAt(), view) < 1e-4f;
    // Each time is stored once, at the first frame that meets its condition. Leaving only counts
    // after arriving, otherwise the way out would already match.
    if (arrived < 0 && atView) arrived = t;
    if (arrived >= 0 && leftAgain < 0 && !atView) leftAgain = t;
    if (following < 0 && w.follow->enabled()) following = t;
  }
  EXPECT_NEAR(arrived, 2.0, kFrame + 1e-6);
  // Two seconds of glide and 1.5 s of holding. The later times allow two frames, since each stage
  // can only end on a frame and the delays add up.
  EXPECT_NEAR(leftAgain, 3.5, 2 * kFrame + 1e-6);
  EXPECT_NEAR(following, 4.5, 2 * kFrame + 1e-6);
  // Looser than the arrival check, because the follow component is moving the camera again by now.
  EXPECT_LT(Distance(w.CameraAt(), home), 0.5f) << "back where it was, following the player again";
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped; a value near 1 means equal.
  EXPECT_GT(std::fabs(glm::dot(w.camera->transform().rotation(), homeRotation)), 0.9999f);
}

TEST(TutorialArrowAnim, SwingsBetweenItsPointsWithoutPausing) {
  engine::Scene scene;
  scene.BeginBatch();
  auto* a = scene.CreateObject("start");
  a->transform().SetPosition({0, 2, 0});
  auto* b = scene.CreateObject("end");
  b->transform().SetPosition({0, 3, 0});
  auto* arrowObject = scene.CreateObject("arrow");
  arrowObject->transform().SetPosition({0, 2, 0});
  auto* arrow = arrowObject->AddComponent<TutorialArrowAnim>();
  arrow->_startPoint = a;
  arrow->_endPoint = b;
  // One leg takes half a second, so four seconds hold about eight legs and four visits to each
  // end. The test asks for three, which leaves room for where the frames fall.
  arrow->time = 0.5f;
  scene.EndBatch();
  float previous = arrowObject->transform().position().y;
  int topVisits = 0, bottomVisits = 0;
  for (int frame = 0; frame < 4 * 60; ++frame) {
    scene.Frame(kFrame);
    const float y = arrowObject->transform().position().y;
    // Comparing neighbouring frames also covers the turning points, where a pause between two legs
    // would show as an unchanged height.
    EXPECT_NE(y, previous) << "standing still in frame " << frame;
    if (std::fabs(y - 3.0f) < 1e-4f) ++topVisits;
    // The arrow starts at the bottom, so the first frame is left out and only returns are counted.
    if (frame > 0 && std::fabs(y - 2.0f) < 1e-4f) ++bottomVisits;
    previous = y;
  }
  EXPECT_GE(topVisits, 3);
  EXPECT_GE(bottomVisits, 3);

  // A point that moves is read when the next leg toward it begins.
  b->transform().SetPosition({4, 3, 0});
  // Two seconds let the leg already in progress finish with the old position and later legs pick
  // up the new one.
  for (int frame = 0; frame < 2 * 60; ++frame) scene.Frame(kFrame);
  float farthest = 0;
  for (int frame = 0; frame < 2 * 60; ++frame) {
    scene.Frame(kFrame);
    farthest = std::max(farthest, arrowObject->transform().position().x);
  }
  // Both points had x = 0 before, so reaching 4 proves that the moved point is used.
  EXPECT_NEAR(farthest, 4.0f, 1e-3f);
}

}  // namespace

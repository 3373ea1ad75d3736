// The scene list orders the levels; a background load replaces the scene
// when it is ready, and a failed one leaves the running scene alone.
#include <sstream>

#include <nlohmann/json.hpp>

#include "LevelTestSupport.h"
#include "engine/level/SceneManager.h"

using namespace engine;

namespace {

class SceneManagerTest : public LevelTest {
 protected:
  std::ostringstream log_;
  // Holds a pointer to log_, which is declared first so that it is built before the manager and
  // destroyed after it.
  SceneManager scenes_{ContentRoot(CorpusContent()), &log_};
};

}  // namespace

TEST_F(SceneManagerTest, LoadsTheNextBuildIndexInTheBackground) {
  int prepared = 0;
  // Fires once per scene that takes over, so the refused request below must not raise the count:
  // two successful loads give 2.
  scenes_.onSceneLoaded = [&](Scene&) { ++prepared; };
  ASSERT_TRUE(scenes_.LoadScene(0));
  EXPECT_EQ(scenes_.scene()->name(), "good");
  EXPECT_EQ(scenes_.scene()->buildIndex(), 0);
  EXPECT_EQ(SceneManager::Current(), &scenes_);

  ASSERT_TRUE(scenes_.LoadSceneAsync(scenes_.scene()->buildIndex() + 1));
  // The refusal must not disturb the load already under way, which Wait then finishes and swaps
  // in.
  EXPECT_FALSE(scenes_.LoadSceneAsync(2)) << "one load at a time";
  EXPECT_TRUE(scenes_.Wait());
  EXPECT_EQ(scenes_.scene()->name(), "second");
  EXPECT_EQ(scenes_.scene()->buildIndex(), 1);
  EXPECT_EQ(prepared, 2);
  // Paths are relative because the base fixture moves the working directory to the source root.
  EXPECT_EQ(log_.str(),
            "engine: build index 2 (tests/engine/level/corpus/content/levels/bad/unknown-field.json) not loaded: "
            "another level is loading\n");
}

TEST_F(SceneManagerTest, AFailedLoadKeepsTheCurrentSceneAndSaysWhy) {
  ASSERT_TRUE(scenes_.LoadScene(1));
  Scene* running = scenes_.scene();
  // Index 2 is in the list, so the request itself is accepted; its file turns out bad while
  // loading, and only Wait reports the failure.
  ASSERT_TRUE(scenes_.LoadSceneAsync(2));
  EXPECT_FALSE(scenes_.Wait());
  // The very same scene object must survive, not a reloaded copy.
  EXPECT_EQ(scenes_.scene(), running);
  EXPECT_EQ(scenes_.lastProblems().size(), 1u);
  // An index outside the list is refused at once, so there is nothing to wait for.
  EXPECT_FALSE(scenes_.LoadSceneAsync(3)) << "past the last level";
  EXPECT_EQ(scenes_.scene(), running);
  EXPECT_EQ(log_.str(),
            "engine: cannot load build index 2 (tests/engine/level/corpus/content/levels/bad/unknown-field.json); the "
            "current scene goes on\n"
            "tests/engine/level/corpus/content/levels/bad/unknown-field.json:5: object \"a\", component \"Mover\", "
            "field \"sped\": unknown field (did you mean \"speed\"?)\n"
            "engine: no level with build index 3\n");
}

namespace {

// Runs a callback from inside the frame, as a game hook would.
class FrameHook : public Component {
 public:
  // May stay empty, in which case Update does nothing.
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

}  // namespace

TEST_F(SceneManagerTest, ASwapAskedForDuringAFrameWaitsForTheFrameToEnd) {
  ASSERT_TRUE(scenes_.LoadScene(0));
  Scene* running = scenes_.scene();
  auto* hook = running->CreateObject("hook")->AddComponent<FrameHook>();
  hook->onUpdate = [&] {
    // True means the request was accepted. Swapping right here would free the scene whose Update
    // is still running, hook included.
    EXPECT_TRUE(scenes_.LoadScene(1));
    EXPECT_FALSE(scenes_.Poll()) << "no swap from inside the frame";
    EXPECT_EQ(scenes_.scene(), running);
    hook->onUpdate = [&] {};
  };
  running->Frame(1.0f / 60.0f);  // the running scene survives its own frame
  EXPECT_EQ(scenes_.scene(), running);
  EXPECT_TRUE(scenes_.loading());
  // Outside the frame, Poll can make the swap. It frees the old scene, so running and hook must
  // not be used afterwards.
  EXPECT_TRUE(scenes_.Poll());
  EXPECT_EQ(scenes_.scene()->name(), "second");
}

TEST_F(SceneManagerTest, FreeingTheRunningSceneFromItsOwnFrameIsRefused) {
  ASSERT_TRUE(scenes_.LoadScene(0));
  Scene* running = scenes_.scene();
  // Clearing the scene from its own Update would destroy the component that is making the call.
  running->CreateObject("hook")->AddComponent<FrameHook>()->onUpdate = [&] { scenes_.SetScene(nullptr); };
  running->Frame(1.0f / 60.0f);
  EXPECT_EQ(scenes_.scene(), running);
  EXPECT_NE(log_.str().find("SetScene(nullptr) refused: it would free scene \"good\" during its own frame"),
            std::string::npos)
      << log_.str();
}

TEST_F(SceneManagerTest, AnotherScenesObjectIsNotDestroyed) {
  Scene other;
  GameObject* stranger = other.CreateObject("stranger");
  // A handle that tests false once its object is gone, so survival can be checked before the raw
  // pointer is touched.
  Ref<GameObject> handle(stranger);
  ASSERT_TRUE(scenes_.LoadScene(0));
  scenes_.scene()->Destroy(stranger);
  // Both scenes run a frame, so a destruction put off until the end of a frame would have happened
  // by now in either of them.
  scenes_.scene()->Frame(1.0f / 60.0f);
  other.Frame(1.0f / 60.0f);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(stranger->destroyed());
}

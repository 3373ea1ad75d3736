#include "engine/scene/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using ::testing::ElementsAre;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Logs its calls; its handlers do what a test gives them to do.
class Listener : public engine::Component {
 public:
  Listener(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}
  void Handle() {
    journal.push_back(name);
    if (then) then();
  }
  std::string name;
  std::vector<std::string>& journal;
  std::function<void()> then;
};

struct EventFixture : ::testing::Test {
  engine::Scene scene;
  engine::Event event;
  std::vector<std::string> journal;
  Listener* Add(const std::string& name) {
    auto* l = scene.CreateObject(name)->AddComponent<Listener>(name, journal);
    event.Subscribe(l, &Listener::Handle);
    return l;
  }
};

TEST_F(EventFixture, AHandlerRaisesAgainAndUnsubscribesAnotherAtAnyDepth) {
  Listener* a = Add("a");
  Listener* b = Add("b");
  Add("c");
  int depth = 0;
  a->then = [&] {
    if (++depth > 3) return;
    event.Unsubscribe(b, &Listener::Handle);  // only the first call finds b
    event.Raise();
  };
  event.Raise();
  // Each raise at depth d calls a (which raises at d + 1) and then c; b was
  // unsubscribed before anyone reached it.
  EXPECT_THAT(journal, ElementsAre("a", "a", "a", "a", "c", "c", "c", "c"));
  EXPECT_EQ(event.subscriberCount(), 2u);
  journal.clear();
  a->then = nullptr;
  event.Raise();
  EXPECT_THAT(journal, ElementsAre("a", "c"));
}

TEST_F(EventFixture, ASubscriptionMadeWhileRaisingWaitsForTheNextRaise) {
  Listener* a = Add("a");
  Listener* late = scene.CreateObject("late")->AddComponent<Listener>("late", journal);
  a->then = [&] {
    for (int i = 0; i < 64; ++i) event.Subscribe(late, &Listener::Handle);  // the list grows under the raise
    a->then = nullptr;
  };
  event.Raise();
  EXPECT_THAT(journal, ElementsAre("a"));
  EXPECT_EQ(event.subscriberCount(), 65u);
}

TEST_F(EventFixture, ADestroyedSubscriberIsNeverCalledAndItsRegistrationGoes) {
  Add("a");
  Listener* b = Add("b");
  scene.Destroy(&b->gameObject());
  scene.Frame(kFrame);  // destroyed at the end of the frame
  EXPECT_EQ(event.subscriberCount(), 1u);
  event.Raise();
  EXPECT_THAT(journal, ElementsAre("a"));
}

}  // namespace

namespace {

TEST(RefDeathTest, DereferencingAnEmptyHandleStopsNamingTheType) {
  engine::Ref<engine::GameObject> never;
  EXPECT_DEATH(never->SetActive(false), "empty Ref<engine::GameObject> was dereferenced");
  engine::Scene scene;
  std::vector<std::string> journal;
  engine::GameObject* object = scene.CreateObject("gone");
  engine::Ref<Listener> listener(object->AddComponent<Listener>("gone", journal));
  scene.Destroy(object);
  scene.Frame(kFrame);
  EXPECT_FALSE(listener);
  EXPECT_DEATH((*listener).Handle(), "empty Ref<.*Listener> was dereferenced");
}

}  // namespace

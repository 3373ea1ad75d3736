#include "engine/scene/TemplateRecycler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/CodeTemplate.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// State the template sets, state play changes, and a journal of its hooks.
class Puff : public engine::Component {
 public:
  int strength = 0;                 // authored
  std::vector<int> hits;            // filled in play
  bool started = false;
  std::vector<std::string>* journal = nullptr;
  engine::Event* subscribeTo = nullptr;

  void Awake() override { Note("Awake"); }
  void OnEnable() override {
    Note("OnEnable");
    if (subscribeTo) subscribeTo->Subscribe(this, &Puff::Heard);
  }
  void Start() override {
    started = true;
    Note("Start");
  }
  void Update() override { hits.push_back(strength); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Heard() { Note("Heard"); }
  BOTFORGE_RECYCLABLE(Puff)

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(what + std::string(" ") + std::to_string(serial()));
  }
};

// Not declared recyclable: its copies are always made anew.
class Plain : public engine::Component {};

// Builds alike every time, as a file's template: further copies may be made
// from the first one instead of by the builder.
class AlikeTemplate final : public engine::Template {
 public:
  explicit AlikeTemplate(engine::CodeTemplate::Builder build) : build_(std::move(build)) {}
  const std::string& name() const override { return name_; }
  GameObject* Build(Scene& scene, engine::Transform* parent) const override { return build_(scene, parent); }
  bool buildsAlike() const override { return true; }

 private:
  std::string name_ = "Puff";
  engine::CodeTemplate::Builder build_;
};

struct Recycling : ::testing::Test {
  // Before the scene: its last hooks write here.
  std::vector<std::string> journal;
  engine::Event heard;
  int builds = 0;
  Scene scene;

  // A root with a child, each with a Puff; the child starts switched off.
  engine::TemplatePtr tmpl = std::make_shared<AlikeTemplate>([this](Scene& s, engine::Transform* parent) {
    ++builds;
    GameObject* root = s.CreateObject("Puff", parent);
    root->SetTag("fx");
    root->transform().SetLocalScale(Vec3(2.0f));
    GameObject* glow = s.CreateObject("Glow", &root->transform());
    glow->transform().SetLocalPosition(Vec3(0, 1, 0));
    glow->SetActive(false);
    for (GameObject* o : {root, glow}) {
      auto* puff = o->AddComponent<Puff>();
      puff->strength = 3;
      puff->journal = &journal;
      puff->subscribeTo = &heard;
    }
    return root;
  });

  GameObject* Make(const Vec3& at = Vec3(0.0f)) { return scene.InstantiateRecycled(tmpl, at, engine::kIdentityRotation); }
  size_t Shelved() const { return scene.recycler() ? scene.recycler()->shelvedCount(*tmpl) : 0; }
};

TEST_F(Recycling, ADestroyedCopyComesBackAsANewOneWouldBe) {
  GameObject* first = Make(Vec3(5, 0, 0));
  scene.Frame(kFrame);
  Puff* puff = first->GetComponent<Puff>();
  puff->strength = 9;
  first->SetName("Renamed");
  first->SetLayer(4);
  first->transform().SetLocalScale(Vec3(7.0f));
  first->transform().GetChild(0)->gameObject().SetActive(true);
  scene.Frame(kFrame);
  ASSERT_FALSE(puff->hits.empty());
  Ref<GameObject> old = first;
  Ref<Puff> oldPuff = puff;
  scene.Destroy(first);
  scene.Frame(kFrame);
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldPuff);
  EXPECT_EQ(Shelved(), 1u);
  EXPECT_TRUE(scene.objects().empty());

  journal.clear();
  GameObject* again = Make(Vec3(0, 0, 3));
  EXPECT_EQ(again, first);  // the same memory
  EXPECT_EQ(Shelved(), 0u);
  EXPECT_FALSE(old);        // handles to the old one stay empty
  EXPECT_EQ(again->name(), "Puff");
  EXPECT_EQ(again->tag(), "fx");
  EXPECT_EQ(again->layer(), 0);
  EXPECT_EQ(again->transform().localScale(), Vec3(2.0f));
  EXPECT_EQ(again->transform().position(), Vec3(0, 0, 3));
  GameObject& child = again->transform().GetChild(0)->gameObject();
  EXPECT_FALSE(child.activeSelf());
  EXPECT_EQ(child.transform().position(), Vec3(0, 2, 3));
  EXPECT_EQ(puff->strength, 3);
  EXPECT_TRUE(puff->hits.empty());
  EXPECT_FALSE(puff->started);
  EXPECT_EQ(scene.objects().size(), 2u);
  // The inactive child waits for its activation, as in a new copy.
  const std::string s = std::to_string(puff->serial());
  EXPECT_EQ(journal, (std::vector<std::string>{"Awake " + s, "OnEnable " + s}));
  scene.Frame(kFrame);
  EXPECT_TRUE(puff->started);
  EXPECT_EQ(puff->hits, std::vector<int>{3});
}

TEST_F(Recycling, SerialsIdsAndOrderMatchASceneThatBuildsAnew) {
  Scene fresh;
  std::vector<GameObject*> mine, theirs;
  auto ids = [](const Scene& s) {
    std::vector<std::string> out;
    for (auto& o : s.objects()) {
      out.push_back(o->IdInScene());
      for (auto& c : o->components()) out.push_back(std::to_string(c->serial()));
    }
    return out;
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3; ++i) {
      mine.push_back(Make());
      theirs.push_back(fresh.Instantiate(*tmpl, Vec3(0.0f), engine::kIdentityRotation));
      scene.CreateObject("Between");
      fresh.CreateObject("Between");
    }
    scene.Frame(kFrame);
    fresh.Frame(kFrame);
    // Destroy out of creation order.
    for (size_t i : {size_t{1}, size_t{0}}) {
      scene.Destroy(mine[mine.size() - 1 - i]);
      fresh.Destroy(theirs[theirs.size() - 1 - i]);
    }
    scene.Frame(kFrame);
    fresh.Frame(kFrame);
    EXPECT_EQ(ids(scene), ids(fresh)) << "round " << round;
  }
  const std::set<GameObject*> distinct(mine.begin(), mine.end());
  EXPECT_LT(distinct.size(), mine.size());  // copies were reused, not all made anew
  // The new scene built each of its copies; here the first copy was built and
  // the others made from it.
  EXPECT_EQ(builds, static_cast<int>(theirs.size()) + 1);
}

TEST_F(Recycling, StaleHandlesDoNotReachTheReusedCopy) {
  GameObject* first = Make();
  scene.Frame(kFrame);
  scene.Destroy(first, 0.5f);  // due after it is already gone and back
  scene.Destroy(first);
  scene.Frame(kFrame);
  journal.clear();
  heard.Raise();
  EXPECT_TRUE(journal.empty());  // the old subscriptions went with it
  GameObject* again = Make();
  ASSERT_EQ(again, first);
  Ref<GameObject> now = again;
  for (int i = 0; i < 40; ++i) scene.Frame(kFrame);
  EXPECT_TRUE(now);
  journal.clear();
  heard.Raise();
  EXPECT_EQ(journal.size(), 1u);  // the new root's own subscription only (the child is off)
}

TEST_F(Recycling, CopiesChangedInPlayOrWithOrdinaryComponentsAreFreed) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;
  };
  const std::vector<Case> cases = {
      {"a component added", [](GameObject& o) { o.AddComponent<Puff>(); }},
      {"a component removed", [this](GameObject& o) { scene.Destroy(o.GetComponent<Puff>()); }},
      {"a child added", [this](GameObject& o) { scene.CreateObject("Extra", &o.transform()); }},
      {"a child destroyed", [this](GameObject& o) { scene.Destroy(&o.transform().GetChild(0)->gameObject()); }},
      {"a child moved out", [](GameObject& o) { o.transform().GetChild(0)->SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    GameObject* copy = Make();
    scene.Frame(kFrame);
    c.change(*copy);
    scene.Frame(kFrame);
    scene.Destroy(copy);
    scene.Frame(kFrame);
    EXPECT_EQ(Shelved(), 0u) << c.what;
    for (auto& o : scene.objects()) scene.Destroy(o.get());
    scene.Frame(kFrame);
  }
  engine::TemplatePtr plain = std::make_shared<AlikeTemplate>([](Scene& s, engine::Transform* parent) {
    GameObject* o = s.CreateObject("Plain", parent);
    o->AddComponent<Plain>();
    return o;
  });
  GameObject* first = scene.InstantiateRecycled(plain, Vec3(0.0f), engine::kIdentityRotation);
  scene.Destroy(first);
  scene.Frame(kFrame);
  EXPECT_EQ(scene.recycler()->shelvedCount(*plain), 0u) << "a component that cannot be reset";
}

}  // namespace

/*
 * Steps a Scene frame by frame and checks the order of its phases, component hooks, destruction
 * and searches, then how transforms behave. Many tests share one pattern: components or systems
 * append to a journal, a first frame gets Awake and Start out of the way, the journal is cleared,
 * and what the next action adds is compared. Destroy takes effect at the end of a frame, so a
 * Frame call stands between a request and the check that something is gone. The Transform tests
 * need no frames, as placement is read back at once.
 */
#include "engine/scene/CodeTemplate.h"
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Recorder.h"

using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec3;
using test::Recorder;
using ::testing::ElementsAre;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes component hooks into the journal that PhaseSystem also uses, so one list shows how the
// two interleave.
class OrderProbe : public engine::Component {
 public:
  explicit OrderProbe(std::vector<std::string>& j) : journal(j) {}
  void FixedUpdate() override { journal.push_back("FixedUpdate"); }
  void Update() override { journal.push_back("Update"); }
  void LateUpdate() override { journal.push_back("LateUpdate"); }
  std::vector<std::string>& journal;
};

class PhaseSystem : public engine::SceneSystem {
 public:
  explicit PhaseSystem(std::vector<std::string>& j) : journal(j) {}
  void PollInput(Scene&) override { journal.push_back("Input"); }
  void BeforeFixedStep(Scene&) override { journal.push_back("BeforeStep"); }
  void FixedStep(Scene&, float) override { journal.push_back("Physics"); }
  void ResumeRoutines(Scene&) override { journal.push_back("Routines"); }
  void AdvanceTweens(Scene&) override { journal.push_back("Tweens"); }
  void Render(Scene&) override { journal.push_back("Render"); }
  std::vector<std::string>& journal;
};

TEST(Scene, FrameRunsPhasesInOrderAndDrawsOnlyWhenAsked) {
  // Declared before the scene so that it outlives the system and the component holding references
  // to it.
  std::vector<std::string> journal;
  Scene scene;
  scene.AddSystem<PhaseSystem>(journal);
  scene.CreateObject("probe")->AddComponent<OrderProbe>(journal);
  scene.Frame(kFrame);  // Start runs; 1/60 s holds no 0.02 s step yet
  journal.clear();
  // The 1/60 s carried over plus 0.02 s makes about 0.037 s: enough for one fixed step of 0.02 s
  // but not two, hence a single FixedUpdate and Physics entry.
  scene.Frame(0.02f);
  EXPECT_THAT(journal, ElementsAre("Input", "BeforeStep", "FixedUpdate", "Physics", "Update", "Routines", "Tweens",
                                   "LateUpdate"));
  // The list above has no Render entry, so a frame does not draw by itself; drawing takes the
  // separate call.
  journal.clear();
  scene.Render();
  EXPECT_THAT(journal, ElementsAre("Render"));
}

// Each N is a type of its own, so one template supplies five different systems, and the number
// tells them apart in the journal.
template <int N>
struct LateSystem : engine::SceneSystem {
  explicit LateSystem(std::vector<std::string>& j) : journal(j) {}
  // Tweens come after routines in a frame, so a system added while routines resume can still be
  // reached by this phase in the same frame.
  void AdvanceTweens(Scene&) override { journal.push_back("late" + std::to_string(N)); }
  std::vector<std::string>& journal;
};

struct AddingSystem : engine::SceneSystem {
  explicit AddingSystem(std::vector<std::string>& j) : journal(j) {}
  void ResumeRoutines(Scene& scene) override {
    // Adds the systems once only; a further frame would otherwise ask for them again.
    if (added) return;
    added = true;
    // Enough additions to move the list while the scene walks it.
    scene.AddSystem<LateSystem<1>>(journal);
    scene.AddSystem<LateSystem<2>>(journal);
    scene.AddSystem<LateSystem<3>>(journal);
    scene.AddSystem<LateSystem<4>>(journal);
    scene.AddSystem<LateSystem<5>>(journal);
  }
  std::vector<std::string>& journal;
  bool added = false;
};

TEST(Scene, SystemsAddedDuringAPhaseJoinTheLaterPhases) {
  std::vector<std::string> journal;
  Scene scene;
  scene.AddSystem<AddingSystem>(journal);
  scene.Frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("late1", "late2", "late3", "late4", "late5"));
}

TEST(Scene, EveryAwakeOfABatchRunsBeforeAnyStart) {
  std::vector<std::string> journal;
  Scene scene;
  // The builder makes a parent and a child in one go and returns the root, which gives the scene a
  // batch of two components to wake.
  engine::CodeTemplate tmpl("pair", [&](Scene& s, engine::Transform* parent) {
    GameObject* root = s.CreateObject("root", parent);
    root->AddComponent<Recorder>(journal, "a");
    s.CreateObject("child", &root->transform())->AddComponent<Recorder>(journal, "b");
    return root;
  });
  scene.Instantiate(tmpl);
  scene.Frame(kFrame);
  ASSERT_GE(journal.size(), 6u);
  // Only the first six entries are compared, since the same frame may append later hooks such as
  // Update.
  EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 6),
              ElementsAre("a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable", "a.Start", "b.Start"));
}

TEST(Scene, DestroyedHandleReadsEmptyOnlyAfterTheFrameEnds) {
  Scene scene;
  std::vector<std::string> journal;
  GameObject* o = scene.CreateObject("doomed");
  // One handle to the component and one to its object: both must turn empty, although only the
  // object is destroyed by name.
  Ref<Recorder> rec = o->AddComponent<Recorder>(journal, "r");
  Ref<GameObject> ref = o;
  scene.Frame(kFrame);
  scene.Destroy(o);
  EXPECT_TRUE(ref) << "still alive until the end of the frame";
  scene.Frame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  EXPECT_EQ(journal.back(), "r.OnDestroy");
  // Read from the back of the journal: OnDisable comes just before OnDestroy, which is the last
  // hook.
  EXPECT_EQ(journal[journal.size() - 2], "r.OnDisable");
}

TEST(Scene, StaleHandleDoesNotResolveToReusedSlot) {
  Scene scene;
  Ref<GameObject> stale = scene.CreateObject("first");
  scene.Destroy(stale.Get());
  scene.Frame(kFrame);
  GameObject* second = scene.CreateObject("second");  // likely takes the freed slot
  EXPECT_FALSE(stale);
  // Shows that a fresh handle does resolve, so the old one is empty because its object is gone and
  // not because handles fail in general.
  EXPECT_TRUE(Ref<GameObject>(second));
}

TEST(Scene, DestroyHooksMayDestroyMore) {
  struct Chain : engine::Component {
    // A handle and not a pointer, so the hook can tell whether the next object still exists before
    // it asks for its end.
    Ref<GameObject> next;
    void OnDestroy() override {
      if (next) scene().Destroy(next.Get());
    }
  };
  Scene scene;
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  a->AddComponent<Chain>()->next = b;
  Ref<GameObject> rb = b;
  scene.Destroy(a);
  // One frame has to be enough for both: the destroy requested from the first object's hook is
  // carried out before the frame returns.
  scene.Frame(kFrame);
  EXPECT_FALSE(rb);
}

TEST(Scene, DelayedDestroyCountsGameTime) {
  Scene scene;
  Ref<GameObject> o = scene.CreateObject("later");
  scene.Destroy(o.Get(), 0.5f);
  // 29 frames make about 0.483 s, short of the delay; the 30th reaches 0.5 s.
  for (int i = 0; i < 29; ++i) scene.Frame(kFrame);
  EXPECT_TRUE(o);
  scene.Frame(kFrame);
  EXPECT_FALSE(o);
}

TEST(Scene, DeactivationRunsDisableAndReactivationEnableOnChildren) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* parent = scene.CreateObject("p");
  GameObject* child = scene.CreateObject("c", &parent->transform());
  child->AddComponent<Recorder>(journal, "c");
  scene.Frame(kFrame);
  journal.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched by its parent, which is why switching the parent back on is
  // enough to revive it.
  EXPECT_TRUE(child->activeSelf());
  // A frame while switched off must add nothing: the exact match below leaves no room for an
  // Update, nor for a second Awake or Start.
  scene.Frame(kFrame);
  parent->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("c.OnDisable", "c.OnEnable"));
}

// Switches another subtree off while its own is being switched off, as a
// pooled object's disable may give a companion back to its pool.
class SwitchesOther : public engine::Component {
 public:
  GameObject* other = nullptr;
  void OnDisable() override {
    if (other) other->SetActive(false);
  }
};

TEST(Scene, ADisableHookMaySwitchOtherObjectsWhileItsOwnSubtreeIsSwitched) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* first = scene.CreateObject("first");
  GameObject* second = scene.CreateObject("second");
  GameObject* secondChild = scene.CreateObject("secondChild", &second->transform());
  secondChild->AddComponent<Recorder>(journal, "sc");
  // Three children with the same target: the first one's hook switches it off, and the other two
  // find it inactive already, so its child logs OnDisable once.
  for (const char* n : {"f1", "f2", "f3"})
    scene.CreateObject(n, &first->transform())->AddComponent<SwitchesOther>()->other = second;
  // Created after the three switchers, so its entry proves that the walk over the children went on
  // past their hooks.
  GameObject* last = scene.CreateObject("last", &first->transform());
  last->AddComponent<Recorder>(journal, "last");
  scene.Frame(kFrame);
  journal.clear();
  first->SetActive(false);
  EXPECT_THAT(journal, ElementsAre("sc.OnDisable", "last.OnDisable")) << "the outer walk goes on to the end";
  EXPECT_FALSE(secondChild->activeInHierarchy());
  EXPECT_FALSE(last->activeInHierarchy());
}

TEST(Scene, InactiveObjectAwakesWhenFirstActivated) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* o = scene.CreateObject("sleeper");
  o->SetActive(false);
  o->AddComponent<Recorder>(journal, "s");
  scene.Frame(kFrame);
  // Neither adding the component nor a whole frame wakes it while its object is inactive.
  EXPECT_TRUE(journal.empty());
  o->SetActive(true);
  scene.Frame(kFrame);
  EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 3),
              ElementsAre("s.Awake", "s.OnEnable", "s.Start"));
}

TEST(Scene, DisabledComponentSkipsUpdateButKeepsOthers) {
  std::vector<std::string> journal;
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  auto* a = o->AddComponent<Recorder>(journal, "a");
  o->AddComponent<Recorder>(journal, "b");
  scene.Frame(kFrame);
  journal.clear();
  // Switches off one component and not the object, so its neighbour on the same object goes on
  // updating.
  a->SetEnabled(false);
  scene.Frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("a.OnDisable", "b.Update", "b.LateUpdate"));
}

TEST(Scene, UpdateOrderIsCreationOrder) {
  std::vector<std::string> journal;
  Scene scene;
  // The names are out of alphabetical order on purpose of the check: sorting by name would give
  // another sequence. All Updates also come before the first LateUpdate.
  for (const char* n : {"z", "a", "m"}) scene.CreateObject(n)->AddComponent<Recorder>(journal, n);
  scene.Frame(kFrame);
  journal.clear();
  scene.Frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("z.Update", "a.Update", "m.Update", "z.LateUpdate", "a.LateUpdate",
                                   "m.LateUpdate"));
}

// Compaction starts at the oldest thing destroyed: young and old objects and a
// late component of an old object all leave, the rest keep their order.
TEST(Scene, DestroysOfAnyAgeLeaveTheSurvivorsInOrder) {
  std::vector<std::string> journal;
  Scene scene;
  std::vector<GameObject*> objects;
  for (const char* n : {"z", "a", "m"}) {
    objects.push_back(scene.CreateObject(n));
    objects.back()->AddComponent<Recorder>(journal, n);
  }
  // The newest component on the middle object, so creation order of components and of objects
  // differ here.
  auto* late = objects[1]->AddComponent<Recorder>(journal, "a2");
  scene.Frame(kFrame);
  scene.Destroy(objects[2]);
  scene.Destroy(late);
  scene.Frame(kFrame);
  journal.clear();
  scene.Frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("z.Update", "a.Update", "z.LateUpdate", "a.LateUpdate"));

  // Now the oldest goes, so the one survivor has to move to the front of the lists.
  scene.Destroy(objects[0]);
  scene.Frame(kFrame);
  journal.clear();
  scene.Frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate"));
  ASSERT_EQ(scene.objects().size(), 1u);
  EXPECT_EQ(scene.objects()[0]->name(), "a");
}

TEST(Scene, ComponentCreatedDuringUpdateStartsNextFrame) {
  std::vector<std::string> journal;
  struct Spawner : engine::Component {
    // A local class cannot use the enclosing function's variables, so the journal is handed in
    // through a pointer.
    std::vector<std::string>* journal;
    bool done = false;
    void Update() override {
      // Without this each Update would add another recorder, and their entries would mix with
      // those compared below.
      if (done) return;
      done = true;
      gameObject().AddComponent<Recorder>(*journal, "late");
    }
  };
  Scene scene;
  scene.CreateObject("s")->AddComponent<Spawner>()->journal = &journal;
  scene.Frame(kFrame);
  scene.Frame(kFrame);
  // The journal covers both frames together, so this checks the order of the four hooks and not
  // the frame in which each one ran.
  EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 4),
              ElementsAre("late.Awake", "late.OnEnable", "late.Start", "late.Update"));
}

TEST(Scene, LookUpsSearchChildrenDepthFirstAndAncestorsNearestFirst) {
  struct Marker : engine::Component {
    int id = 0;
  };
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* a = scene.CreateObject("a", &root->transform());
  GameObject* a1 = scene.CreateObject("a1", &a->transform());
  GameObject* b = scene.CreateObject("b", &root->transform());
  a1->AddComponent<Marker>()->id = 1;
  b->AddComponent<Marker>()->id = 2;
  // a1 lies deeper than b but under the first child, so depth-first order finds 1, where a search
  // level by level would find 2.
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
  a->AddComponent<Marker>()->id = 3;
  // The search begins at the object itself, so a1's own marker wins over the 3 on its parent.
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->id, 1);
  // The leaf has no marker, and its nearest ancestor with one is a1.
  EXPECT_EQ(scene.CreateObject("leaf", &a1->transform())->GetComponentInParent<Marker>()->id, 1);
  a1->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 3);
  // Three markers exist by now; the one on the inactive a1 is left out.
  EXPECT_EQ(scene.FindObjectsOfType<Marker>().size(), 2u);
}

// The kept list of a type follows components as they come and go, in
// creation order of objects, then of components on an object.
TEST(Scene, ObjectsOfATypeStayInCreationOrderAsComponentsComeAndGo) {
  struct Marker : engine::Component {
    int id = 0;
  };
  // Derived from Marker, so it has to appear in searches for either type.
  struct Special : Marker {};
  Scene scene;
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  b->AddComponent<Marker>()->id = 2;
  auto ids = [&scene] {
    std::vector<int> out;
    for (Marker* m : scene.FindObjectsOfType<Marker>()) out.push_back(m->id);
    return out;
  };
  EXPECT_THAT(ids(), ElementsAre(2));  // the list is made here
  // Added last but to the oldest object, so it belongs in front of the entry already in the list.
  Marker* first = a->AddComponent<Marker>();
  first->id = 1;
  b->AddComponent<Special>()->id = 3;
  scene.CreateObject("c")->AddComponent<Special>()->id = 4;
  EXPECT_THAT(ids(), ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(scene.FindObjectOfType<Special>()->id, 3);

  scene.Destroy(first);
  // Takes markers 2 and 3 with it; together with the destroyed 1 that leaves only 4.
  scene.Destroy(b);
  scene.Frame(kFrame);
  EXPECT_THAT(ids(), ElementsAre(4));
  EXPECT_EQ(scene.FindObjectOfType<Special>()->id, 4);
  a->AddComponent<Marker>()->id = 5;
  // The 5 is the newest component, yet it precedes 4 because its object is older than c.
  EXPECT_THAT(ids(), ElementsAre(5, 4));
}

TEST(Transform, ReparentingKeepsWorldPlacement) {
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = scene.CreateObject("child");
  child->transform().SetPosition({10, 0, 5});
  // World placement is kept by recomputing the local one: the child is 5 units from a parent
  // scaled by 2, so its local offset becomes 2.5 long, and its world scale stays 1.
  child->transform().SetParent(&parent->transform());
  Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  EXPECT_NEAR(child->transform().lossyScale().x, 1, 1e-4);
  EXPECT_NEAR(glm::length(child->transform().localPosition()), 2.5f, 1e-4);
  // The parent moves by -10 along x and the child goes with it, from (10, 0, 5) to (0, 0, 5).
  parent->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child->transform().position().z, 5, 1e-4);
  EXPECT_NEAR(child->transform().position().x, 0, 1e-4);
}

TEST(Transform, EulerAnglesRoundTripInDegrees) {
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  o->transform().SetEulerAngles({30, 45, 10});
  Vec3 e = o->transform().eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
  // A quarter turn about y carries forward from +z to +x.
  o->transform().SetEulerAngles({0, 90, 0});
  Vec3 f = o->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
}

TEST(Transform, LookAtFacesTheTargetEvenStraightAbove) {
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  o->transform().SetPosition({1, 0, 1});
  // The offsets are (3, 0, 4), (0, 9, 0) and (0, -3, 0). The last two are parallel to the world's
  // up axis, where a cross product with up is zero and gives no sideways direction.
  for (Vec3 target : {Vec3(4, 0, 5), Vec3(1, 9, 1), Vec3(1, -3, 1)}) {
    o->transform().LookAt(target);
    Vec3 f = o->transform().forward();
    EXPECT_NEAR(glm::length(f - glm::normalize(target - Vec3(1, 0, 1))), 0.0f, 1e-5f);
  }
}

}  // namespace

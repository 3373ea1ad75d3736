// A clean level builds into a scene with every authored value in place:
// every field kind, the hierarchy and placement, templates and their
// instance-local references, shared assets and the Awake-before-Start order.
#include <glm/gtc/epsilon.hpp>
#include <nlohmann/json.hpp>

#include "LevelTestSupport.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/LevelSettings.h"
#include "engine/level/SceneDump.h"
#include "engine/math/Euler.h"

using namespace engine;

namespace {

// Walks the scene's objects in order and returns the first whose level id matches, or null when
// none does. The scene keeps ownership, so the pointer is good only while that scene lives.
GameObject* ById(Scene& scene, const std::string& id) {
  for (auto& o : scene.objects())
    if (o->levelId() == id) return o.get();
  return nullptr;
}

// True when x, y and z each differ by less than 1e-4. It serves values that pass through rotations
// or parent transforms, where rounding creeps in; values copied straight from the level are
// compared exactly instead.
bool Near(const Vec3& a, const Vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Loads good.json anew for each test, so a test may run frames, instantiate objects or clear the
// log without affecting the next one.
class LevelLoadTest : public LevelTest {
 protected:
  void SetUp() override {
    // The base setup must come first: it empties the hook log, and loading already runs Awake
    // hooks. In the other order the entries counted by the Awake test would be wiped.
    LevelTest::SetUp();
    load_ = LevelLoader::Load(Corpus("levels/good.json"));
    // A fatal failure here keeps the test body from running with a null scene. The empty check
    // guards front() when a load fails without listing a problem.
    ASSERT_TRUE(load_) << (load_.problems.empty() ? "" : load_.problems.front().ToString());
    scene_ = load_.scene.get();
  }
  // Ids of objects inside a template instance are paths that start at the instance's id, such as
  // "crate1/lid" or, through a nested instance, "stack/top/lid".
  GameObject& Get(const std::string& id) {
    GameObject* o = ById(*scene_, id);
    EXPECT_NE(o, nullptr) << id;
    return *o;
  }
  LevelLoad load_;
  // Borrowed from load_, which owns the scene and has to stay alive as long as this pointer is
  // used.
  Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(LevelLoadTest, ReadsEveryFieldKind) {
  Probe& p = *Get("root").GetComponent<Probe>();
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.count, 7);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "3/12");
  EXPECT_EQ(p.ore, Ore::Copper);
  EXPECT_EQ(p.size, Vec2(1, 2));
  EXPECT_EQ(p.offset, Vec3(1, 2, 3));
  EXPECT_EQ(p.color, Vec4(1, 0.5f, 0, 1));
  // The rotation is held as a quaternion, so it is turned back into degrees and compared with a
  // tolerance.
  EXPECT_TRUE(Near(QuatToEuler(p.turn), Vec3(0, 90, 0)));
  EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.corners[1], Vec3(1, 1, 1));
  EXPECT_EQ(p.slot.count, 3);
  EXPECT_EQ(p.slot.offset, Vec3(0, 1, 0));
  // Fatal, because the next line indexes the second element.
  ASSERT_EQ(p.slots.size(), 2u);
  EXPECT_EQ(p.slots[1].count, 2);
  EXPECT_EQ(p.target.Get(), &Get("child"));
  // The walker carries a Mover and a FastMover. Asking for a Mover gives the first one, which lets
  // the checks below tell a plain reference from one that names its component type.
  Mover* walkerMover = Get("walker").GetComponent<Mover>();
  EXPECT_EQ(p.mover.Get(), walkerMover);
  EXPECT_EQ(p.pick.Get(), Get("walker").GetComponent<FastMover>());
  EXPECT_NE(p.pick.Get(), walkerMover) << "\"component\" picks the named type, not the first Mover";
  ASSERT_NE(p.spawn, nullptr);
  EXPECT_EQ(p.spawn->name(), "Crate");
  ASSERT_NE(p.note, nullptr);
  EXPECT_EQ(p.note->text, "hello");
  EXPECT_EQ(p.inlineNote->text, "inline");
  // Compares addresses, not text: two separate copies of the note would hold equal text and still
  // be wrong.
  EXPECT_EQ(p.sharedNote.get(), p.note.get()) << "a name and a path of the same file share one asset";
}

TEST_F(LevelLoadTest, BuildsTheHierarchyPlacementAndLevelSettings) {
  GameObject& root = Get("root");
  GameObject& child = Get("child");
  EXPECT_EQ(child.transform().parent(), &root.transform()) << "a child may be listed before its parent";
  // This is the world position. The dump test finds root at (10, 0, 0), so the child stands (1, 2,
  // 3) away from it.
  EXPECT_TRUE(Near(child.transform().position(), Vec3(11, 2, 3)));
  EXPECT_TRUE(Near(child.transform().localEulerAngles(), Vec3(0, 90, 0)));
  EXPECT_EQ(child.transform().localScale(), Vec3(2));
  // Layers are authored by name and stored as numbers. Read against the settings list below, 1 is
  // "Player" and the walker's 2 is "Ore".
  EXPECT_EQ(root.layer(), 1);
  EXPECT_EQ(root.tag(), "Player");
  EXPECT_EQ(Get("walker").layer(), 2);
  EXPECT_FALSE(Get("hidden").activeSelf());
  // Components keep a fixed order that the dump test relies on too: index 0 is the Probe, index 1
  // the Mover.
  EXPECT_FALSE(root.components()[1]->enabled()) << "the Mover authored with enabled false";
  EXPECT_EQ(scene_->name(), "good");

  const LevelSettings* settings = scene_->GetSystem<LevelSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->layers, (std::vector<std::string>{"Default", "Player", "Ore"}));
  // Ore against Player is switched off, while Player against itself still collides, so the
  // exception covers a pair and not the whole layer.
  EXPECT_FALSE(settings->LayersCollide(2, 1));
  EXPECT_TRUE(settings->LayersCollide(1, 1));
  EXPECT_EQ(settings->gravity, Vec3(0, -20, 0));
}

TEST_F(LevelLoadTest, EveryAwakeRunsBeforeAnyStartAndSeesItsFields) {
  // Taken before the first frame, since Start hooks append to the same log and the count is needed
  // later to find where they begin.
  size_t awakes = HookLog().size();
  EXPECT_EQ(awakes, 4u) << "root, user, the two crates' bodies; not the inactive object";
  // rfind with position 0 can match only at the very start, so this is a prefix test; a miss gives
  // npos, which is not 0.
  for (auto& entry : HookLog()) EXPECT_EQ(entry.rfind("Awake:", 0), 0u) << entry;
  // The probe noted during Awake whether its target was set, which shows that references are
  // filled in before hooks run. The hidden object's flag stays false because its Awake has not
  // run.
  EXPECT_TRUE(Get("root").GetComponent<Probe>()->targetSetInAwake);
  EXPECT_FALSE(Get("hidden").GetComponent<Probe>()->targetSetInAwake);
  // Start hooks wait for the first frame. With 4 Awake entries the log must then hold 8, and
  // entries 4 to 7 must be Starts.
  scene_->Frame(1.0f / 60.0f);
  ASSERT_EQ(HookLog().size(), 2 * awakes);
  for (size_t i = awakes; i < HookLog().size(); ++i) EXPECT_EQ(HookLog()[i].rfind("Start:", 0), 0u);
}

TEST_F(LevelLoadTest, TemplateInstancesResolveTheirReferencesWithinThemselves) {
  GameObject& crate = Get("crate1");
  EXPECT_EQ(crate.name(), "Crate A") << "the instance's name replaces the root's";
  EXPECT_EQ(crate.layer(), 2) << "the template's layer name, resolved in this level";
  EXPECT_TRUE(Near(crate.transform().position(), Vec3(0, 0, 5)));
  Probe& crateProbe = *crate.GetComponent<Probe>();
  EXPECT_EQ(crateProbe.count, 99) << "instance fields apply over the root's component";
  EXPECT_NE(crate.GetComponent<FastMover>(), nullptr) << "a component the root lacks is added";
  GameObject& lid = Get("crate1/lid");
  EXPECT_EQ(lid.transform().parent(), &crate.transform());
  // The template's own reference to its lid must land on this instance's lid. The nested crate
  // below makes the same check, so a reference shared between instances would fail one of them.
  EXPECT_EQ(crateProbe.target.Get(), &lid);

  GameObject& nestedLid = Get("stack/top/lid");
  Probe& nestedProbe = *Get("stack/top").GetComponent<Probe>();
  EXPECT_EQ(nestedProbe.target.Get(), &nestedLid) << "each instance has its own lid";
  // The lid sits 1 above its crate, as the run-time test shows, so this matches a nested crate
  // standing at (5, 2, 0).
  EXPECT_TRUE(Near(nestedLid.transform().position(), Vec3(5, 3, 0)));

  // An object outside the instances can point into them: at an inner object, at a component two
  // instances deep, and at the FastMover that only the instance adds.
  Probe& user = *Get("user").GetComponent<Probe>();
  EXPECT_EQ(user.target.Get(), &lid);
  EXPECT_EQ(user.mover.Get(), nestedLid.GetComponent<Mover>());
  EXPECT_EQ(user.pick.Get(), crate.GetComponent<FastMover>());
}

// Uses the base fixture because it loads a different level. Three layers of values are in play:
// what a template says, what an enclosing template changes in its instance, and what the level
// changes last.
TEST_F(LevelTest, InnerObjectsOfAnInstanceTakeTheLevelsChanges) {
  LevelLoad load = LevelLoader::Load(Corpus("levels/inner.json"));
  ASSERT_TRUE(load) << (load.problems.empty() ? "" : load.problems.front().ToString());
  Scene& scene = *load.scene;
  auto get = [&scene](const std::string& id) -> GameObject& {
    GameObject* o = ById(scene, id);
    EXPECT_NE(o, nullptr) << id;
    return *o;
  };

  GameObject& lid = get("crate/lid");
  EXPECT_EQ(lid.name(), "Open Lid");
  EXPECT_EQ(lid.tag(), "Lid");
  // The lid is switched off by the level, yet its components can still be fetched and their values
  // checked.
  EXPECT_FALSE(lid.activeSelf());
  EXPECT_EQ(lid.layer(), 1);
  EXPECT_TRUE(Near(lid.transform().localPosition(), Vec3(0, 3, 0)));
  EXPECT_FALSE(lid.GetComponent<Mover>()->enabled());
  EXPECT_FLOAT_EQ(lid.GetComponent<Mover>()->speed, 4.0f);
  Probe& body = *get("crate").GetComponent<Probe>();
  EXPECT_EQ(body.count, 1) << "what the change leaves out keeps the template's value";
  EXPECT_EQ(body.target.Get(), &lid);

  // Only count and target are changed here. The target moves out of the instance to a level
  // object, while the mover still points at the instance's own lid.
  Probe& top = *get("stack/top").GetComponent<Probe>();
  EXPECT_EQ(top.count, 5);
  EXPECT_EQ(top.target.Get(), &get("goal")) << "references in a change resolve in the level";
  EXPECT_EQ(top.mover.Get(), get("stack/top/lid").GetComponent<Mover>()) << "unchanged fields keep theirs";
  EXPECT_FLOAT_EQ(get("stack/top/lid").GetComponent<Mover>()->speed, 7.0f) << "a path reaches a nested template";
  EXPECT_EQ(get("stack/top/lid").transform().localScale(), Vec3(2, 2, 2));
  // "plain" holds the same nested crate without changes, so speed 5 and count 1 are the template's
  // values. A change written into the shared template, and not into the instance, would show up
  // here.
  EXPECT_FLOAT_EQ(get("plain/top/lid").GetComponent<Mover>()->speed, 5.0f) << "other instances are untouched";
  EXPECT_EQ(get("plain/top").GetComponent<Probe>()->count, 1);

  EXPECT_FLOAT_EQ(get("shelf1/box/lid").GetComponent<Mover>()->speed, 9.0f) << "a template changes its own instance";
  EXPECT_FALSE(get("shelf1/box/lid").GetComponent<Mover>()->enabled());
  // A reference inside the shelf template's change resolves within that shelf's instance, so the
  // box points at its own shelf.
  EXPECT_EQ(get("shelf1/box").GetComponent<Probe>()->target.Get(), &get("shelf1"));
  // Both shelves start from the template's change, speed 9 and disabled. The level then sets
  // shelf2 to 11 and enabled; applied in the opposite order it would end at 9 and disabled.
  EXPECT_FLOAT_EQ(get("shelf2/box/lid").GetComponent<Mover>()->speed, 11.0f) << "the level's change comes last";
  EXPECT_TRUE(get("shelf2/box/lid").GetComponent<Mover>()->enabled()) << "and may enable what the template disabled";
}

TEST_F(LevelLoadTest, ATemplateFieldInstantiatesFreshCopiesAtRunTime) {
  const Template& crate = *Get("root").GetComponent<Probe>()->spawn;
  // Drops the Awake entries from loading, so the log below holds just those of the two new copies.
  HookLog().clear();
  GameObject* a = scene_->Instantiate(crate);
  // GLM's quaternion constructor takes w first, so this is no rotation.
  GameObject* b = scene_->Instantiate(crate, Vec3(3, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  // No frame has run yet: Instantiate calls Awake itself before it returns.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"Awake:Crate", "Awake:Crate"}));
  Probe* pa = a->GetComponent<Probe>();
  Probe* pb = b->GetComponent<Probe>();
  ASSERT_EQ(a->transform().childCount(), 1);
  // Each copy must point at its own lid, neither at the template nor at the other copy.
  EXPECT_EQ(pa->target.Get(), &a->transform().GetChild(0)->gameObject());
  EXPECT_EQ(pb->target.Get(), &b->transform().GetChild(0)->gameObject());
  // The copy stands at (3, 0, 0) and its lid 1 higher, giving (3, 1, 0).
  EXPECT_TRUE(Near(b->transform().GetChild(0)->position(), Vec3(3, 1, 0)));
}

TEST_F(LevelLoadTest, TheDumpShowsEveryAuthoredValue) {
  Json dump = SceneDump::Dump(*scene_);
  // Points into dump, so it is valid only while dump stays alive and unchanged. The search goes by
  // id because root is not the first object listed.
  const Json* root = nullptr;
  for (auto& o : dump["objects"])
    if (o["id"] == "root") root = &o;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ((*root)["layer"], 1);
  EXPECT_EQ((*root)["position"], Json::array({10.0f, 0.0f, 0.0f}));
  const Json& fields = (*root)["components"][0]["fields"];
  EXPECT_EQ((*root)["components"][0]["type"], "Probe");
  // 2.5 is exact in both float and double, so plain equality holds.
  EXPECT_EQ(fields["speed"], 2.5);
  EXPECT_EQ(fields["ore"], "Copper");
  EXPECT_EQ(fields["label"], "3/12");
  EXPECT_EQ(fields["slot"]["count"], 3);
  EXPECT_EQ(fields["slots"][1]["count"], 2);
  // References are written as the id of the object they lead to. The pick field shows just
  // "walker", although it refers to one particular component there.
  EXPECT_EQ(fields["target"], Json({{"ref", "child"}}));
  EXPECT_EQ(fields["pick"], Json({{"ref", "walker"}}));
  EXPECT_EQ(fields["spawn"], "Crate");
  // A shared asset is written as a single string, while an inline one is written out with its
  // fields.
  EXPECT_EQ(fields["note"], "hello");
  EXPECT_EQ(fields["inlineNote"], Json({{"text", "inline"}}));
  EXPECT_EQ((*root)["components"][1]["enabled"], false);
  // The child comes first because the level lists it before its parent.
  const Json& child = dump["objects"][0];
  EXPECT_EQ(child["parent"], "root");
}

TEST_F(LevelTest, AssetsAreLoadedOnceAndShared) {
  // The library is one instance for the whole process, so earlier tests may have filled it.
  // Without clearing it and zeroing the counter, the total would depend on test order.
  AssetLibrary::Instance().Clear();
  Note::loads = 0;
  LevelLoad first = LevelLoader::Load(Corpus("levels/good.json"));
  LevelLoad second = LevelLoader::Load(Corpus("levels/good.json"));
  ASSERT_TRUE(first && second);
  // Each level uses three notes: by name, by path and inline. Without sharing, two loads would
  // count 6.
  EXPECT_EQ(Note::loads, 2) << "the file (by name and by path) once, the inline note once";
}

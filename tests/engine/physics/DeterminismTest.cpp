/*
 * Runs the same crowded scene twice and requires identical text from both runs. Each object
 * carries a Journal that appends its trigger reports to one shared stream, so the order of reports
 * between objects is compared as well as their content. After the last frame the final positions
 * are appended in the scene's object order.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "PhysicsFixture.h"
#include "engine/scene/GameObject.h"

using engine::Vec3;

namespace {

// Logs reports into one journal shared by every object.
class Journal : public engine::Component {
 public:
  // Keeps a reference, so the stream must outlive the component; RunPile declares it before the
  // scene for that reason.
  explicit Journal(std::ostringstream& out) : out_(out) {}
  void OnTriggerEnter(engine::Collider& o) override { Log('+', o); }
  void OnTriggerExit(engine::Collider& o) override { Log('-', o); }

 private:
  void Log(char kind, engine::Collider& o) { out_ << kind << gameObject().name() << '/' << o.gameObject().name() << ' '; }
  std::ostringstream& out_;
};

// A pile of balls dropped through trigger slabs onto a floor: many contacts,
// many reports in the same steps.
std::string RunPile() {
  std::ostringstream out;
  engine::Scene scene;
  scene.RequireSystem<engine::PhysicsWorld>();
  auto add = [&](const std::string& name, const Vec3& p) {
    engine::GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(p);
    o->AddComponent<Journal>(out);
    return o;
  };
  add("floor", Vec3(0, -0.5f, 0))->AddComponent<engine::BoxCollider>()->size = Vec3(20, 1, 20);
  for (int i = 0; i < 4; ++i) {
    auto* slab = add("slab" + std::to_string(i), Vec3(0, 1.0f + 1.5f * static_cast<float>(i), 0))
                     ->AddComponent<engine::BoxCollider>();
    slab->size = Vec3(6, 0.5f, 6);
    slab->isTrigger = true;
  }
  for (int i = 0; i < 40; ++i) {
    // Columns are 0.3 m apart or less while balls are 0.6 m wide, so they knock into each other as
    // they pile up.
    engine::GameObject* b = add("ball" + std::to_string(i),
                                Vec3(0.3f * static_cast<float>(i % 7) - 1.0f, 8.0f + 0.6f * static_cast<float>(i),
                                     0.25f * static_cast<float>(i % 5) - 0.5f));
    b->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    // Even-numbered balls cannot turn, so both kinds of body are mixed in the same contacts.
    b->AddComponent<engine::Rigidbody>()->freezeRotation = (i % 2) == 0;
  }
  for (int i = 0; i < 200; ++i) scene.Frame(0.02f);
  for (auto& o : scene.objects()) {
    const Vec3 p = o->transform().position();
    out << '\n' << o->name() << ' ' << p.x << ' ' << p.y << ' ' << p.z;
  }
  return out.str();
}

TEST(Determinism, SameSceneSameReportsAndPoses) {
  const std::string first = RunPile();
  // Makes sure reports were really written; two runs without any would also be equal.
  EXPECT_THAT(first, ::testing::HasSubstr("+slab0/ball0"));
  EXPECT_EQ(RunPile(), first);
}

}  // namespace

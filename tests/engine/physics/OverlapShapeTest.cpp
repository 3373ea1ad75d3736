/*
 * Checks that trigger overlap begins and ends at the real surfaces of boxes, spheres and capsules.
 * Each table row carries two builders, a direction and a contact distance worked out by geometry.
 * One parameterised test builds both objects from the row, steps once on either side of that
 * distance and compares the zone's event log.
 */
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/math/Euler.h"
#include "engine/scene/GameObject.h"

using engine::GameObject;
using engine::Vec3;
using ::testing::ElementsAre;

namespace {

// A volume on a kinematic body is placed 1 cm inside and then 1 cm outside
// touching distance of a trigger at the origin: Enter, then Exit, for every
// pair of shapes (spheres decided exactly, the rest by GJK).
struct ShapeCase {
  const char* name;
  std::function<void(GameObject&)> zone;   // the trigger at the origin
  std::function<void(GameObject&)> mover;  // on the body
  // Need not be unit length, as the test normalises it, but must not be zero.
  Vec3 direction;                          // from the origin to the mover
  float touching;                          // centre distance at contact
  float yawDegrees = 0;                    // of the mover
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name for a failing
// case.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

engine::BoxCollider* AddBox(GameObject& o, float edge) {
  auto* b = o.AddComponent<engine::BoxCollider>();
  b->size = Vec3(edge);
  return b;
}
engine::SphereCollider* AddSphere(GameObject& o, float r) {
  auto* s = o.AddComponent<engine::SphereCollider>();
  s->radius = r;
  return s;
}
// The height includes both caps: at 1.5 the top lies 0.75 above the centre, whatever the radius.
engine::CapsuleCollider* AddCapsule(GameObject& o, float r, float h) {
  auto* c = o.AddComponent<engine::CapsuleCollider>();
  c->radius = r;
  c->height = h;
  return c;
}

class ShapePairs : public test::PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapePairs, OverlapBeginsAndEndsAtTheTrueSurface) {
  const ShapeCase& c = GetParam();
  GameObject* zone = Object("zone", Vec3(0));
  c.zone(*zone);
  for (auto* v : zone->GetComponents<engine::Collider>()) v->isTrigger = true;
  auto* log = zone->AddComponent<test::TriggerLog>();
  GameObject* mover = Object("mover", Vec3(0, 20, 0));
  mover->transform().SetEulerAngles(Vec3(0, c.yawDegrees, 0));
  c.mover(*mover);
  // A pair needs a body to report; a kinematic one stays where the test puts it, free of gravity
  // and contact response.
  mover->AddComponent<engine::Rigidbody>()->isKinematic = true;
  const Vec3 dir = glm::normalize(c.direction);

  // One step per position leaves no room for a Stay: the first step enters, and the second already
  // finds the shapes apart.
  mover->transform().SetPosition(dir * (c.touching - 0.01f));
  Steps(1);
  mover->transform().SetPosition(dir * (c.touching + 0.01f));
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("Enter:mover", "Exit:mover")) << c.name;
}

// Half the space diagonal, about 0.866. With a 0.5 sphere contact is at 1.366, yet at 1.376 each
// axis offset is only about 0.79, so the bounding boxes still overlap and only the true shapes
// give an Exit.
const float kCornerOfUnitBox = std::sqrt(3.0f) * 0.5f;

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapePairs,
    ::testing::Values(
        ShapeCase{"sphere at a box corner", [](GameObject& o) { AddBox(o, 1); }, [](GameObject& o) { AddSphere(o, 0.5f); },
                  Vec3(1, 1, 1), kCornerOfUnitBox + 0.5f},
        ShapeCase{"sphere and sphere", [](GameObject& o) { AddSphere(o, 0.7f); },
                  [](GameObject& o) { AddSphere(o, 0.3f); }, Vec3(0, 0, 1), 1.0f},
        ShapeCase{"sphere beside a capsule", [](GameObject& o) { AddCapsule(o, 0.25f, 1.5f); },
                  [](GameObject& o) { AddSphere(o, 0.5f); }, Vec3(1, 0, 0), 0.75f},
        ShapeCase{"sphere over a capsule's cap", [](GameObject& o) { AddCapsule(o, 0.25f, 1.5f); },
                  [](GameObject& o) { AddSphere(o, 0.5f); }, Vec3(0, 1, 0), 1.25f},
        ShapeCase{"capsule beside a box", [](GameObject& o) { AddBox(o, 1); },
                  [](GameObject& o) { AddCapsule(o, 0.3f, 2.0f); }, Vec3(1, 0, 0), 0.8f},
        ShapeCase{"capsule and capsule", [](GameObject& o) { AddCapsule(o, 0.3f, 2.0f); },
                  [](GameObject& o) { AddCapsule(o, 0.2f, 1.0f); }, Vec3(0, 0, 1), 0.5f},
        ShapeCase{"box edge against a box face", [](GameObject& o) { AddBox(o, 1); },
                  [](GameObject& o) { AddBox(o, 1)->isTrigger = true; }, Vec3(1, 0, 0), 0.5f + std::sqrt(0.5f),
                  45.0f}),
    [](const auto& testInfo) {
      // Test names allow no spaces or apostrophes, so these become underscores; case names must
      // still differ afterwards. The cast keeps isalnum defined where char is signed.
      std::string n = testInfo.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace

#include "engine/physics/ColliderGeometry.h"

#include "PhysicsFixture.h"
#include "engine/math/Euler.h"
#include "engine/scene/GameObject.h"

using engine::Vec3;

namespace {

class Geometry : public test::PhysicsTest {};

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(Geometry, ClosestPointAndBoundsFollowCentreRotationAndScale) {
  // A 2 x 1 x 1 box, its centre 1 m up, turned 90 degrees about y and scaled 2x.
  engine::GameObject* o = Object("box", Vec3(10, 0, 0));
  o->transform().SetEulerAngles(Vec3(0, 90, 0));
  o->transform().SetLocalScale(Vec3(2.0f));
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->size = Vec3(2, 1, 1);
  box->center = Vec3(0, 0.5f, 0);  // scaled: 1 m up

  ExpectNear(box->boundsMin(), Vec3(9, 0, -2), "min");  // the long axis now lies along z
  ExpectNear(box->boundsMax(), Vec3(11, 2, 2), "max");
  ExpectNear(box->ClosestPoint(Vec3(10, 1, 5)), Vec3(10, 1, 2), "outside, on the face");
  ExpectNear(box->ClosestPoint(Vec3(10.5f, 1.5f, 0)), Vec3(10.5f, 1.5f, 0), "inside is itself");
  ExpectNear(box->ClosestPoint(Vec3(20, 20, 20)), Vec3(11, 2, 2), "corner");
}

TEST_F(Geometry, CapsuleLiesAlongItsDirectionAndSpheresScaleByTheLargestAxis) {
  engine::GameObject* o = Object("capsule", Vec3(0));
  o->transform().SetLocalScale(Vec3(3, 1, 1));
  auto* capsule = o->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 2.0f;
  capsule->direction = 0;  // along x: 6 m long, radius scaled by max(y, z) = 1
  ExpectNear(capsule->boundsMax(), Vec3(3, 0.5f, 0.5f), "long axis");
  ExpectNear(capsule->ClosestPoint(Vec3(2, 5, 0)), Vec3(2, 0.5f, 0), "side");
  ExpectNear(capsule->ClosestPoint(Vec3(9, 0, 0)), Vec3(3, 0, 0), "cap");

  capsule->direction = 7;  // nonsense reads as y: radius 0.5 x 3 is over half the height
  ExpectNear(capsule->boundsMax(), Vec3(1.5f, 1.5f, 1.5f), "a sphere");

  auto* sphere = Object("sphere", Vec3(0, 0, 10))->AddComponent<engine::SphereCollider>();
  sphere->transform().SetLocalScale(Vec3(1, -2, 1));
  ExpectNear(sphere->ClosestPoint(Vec3(0, 0, 0)), Vec3(0, 0, 9), "radius 0.5 x 2, sign ignored");
}

TEST_F(Geometry, DegenerateSizesStillMakeAVolume) {
  auto* flat = Box("flat", Vec3(0), Vec3(2, 0, 2), true);
  auto* log = flat->gameObject().AddComponent<test::TriggerLog>();
  Ball("ball", Vec3(0, 0.2f, 0), 0.25f);
  Steps(1);
  EXPECT_EQ(log->Count("Enter"), 1);
}

}  // namespace

/*
 * Checks the conversions between world, screen and clip space, the choice of the main camera, the
 * hooks run after rendering, and the drawn pose of a camera carried by a moving body. The tests
 * share a fixture that sets a 720 x 1280 screen and puts one camera, moved and turned, into a
 * fresh scene. Most expectations come from that camera's own transform, so the conversions are
 * held against its position and axes instead of stored results. Tests that need further cameras or
 * owners add them to the same scene.
 */
#include <gtest/gtest.h>

#include "engine/math/Euler.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

using engine::Camera;
using engine::Vec3;
using engine::Vec4;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The screen is set before the camera is added, and its middle is pixel (360, 640). The pose is
// off the origin and turned about two axes, so a conversion that dropped the translation or a
// rotation would miss the expected points.
class CameraTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  Camera* camera = nullptr;
  void SetUp() override {
    Camera::SetScreenSize({720, 1280});
    engine::GameObject* o = scene.CreateObject("Main Camera");
    o->transform().SetPosition({3, 18, -20});
    o->transform().SetRotation(engine::EulerToQuat({40, 20, 0}));
    camera = o->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, ScreenPointAtDepthZeroIsTheCameraAndTheCentreLooksForward) {
  ExpectNear(camera->ScreenToWorldPoint({100, 200, 0}), camera->transform().position());
  // The third coordinate is depth in world units. At the centre pixel the point lies straight
  // ahead, so depth 10 is also its distance from the camera.
  ExpectNear(camera->ScreenToWorldPoint({360, 640, 10}),
             camera->transform().position() + camera->transform().forward() * 10.0f);
}

TEST_F(CameraTest, ScreenRightIsTheCamerasRightAndScreenUpItsUp) {
  const Vec3 centre = camera->ScreenToWorldPoint({360, 640, 5});
  const Vec3 right = camera->ScreenToWorldPoint({700, 640, 5});
  const Vec3 up = camera->ScreenToWorldPoint({360, 1200, 5});
  EXPECT_GT(glm::dot(right - centre, camera->transform().right()), 0.5f);
  EXPECT_GT(glm::dot(up - centre, camera->transform().up()), 0.5f);
}

TEST_F(CameraTest, WorldAndScreenPointsConvertBothWays) {
  for (bool ortho : {false, true}) {
    camera->orthographic = ortho;
    for (Vec3 screen : {Vec3(0, 0, 1), Vec3(720, 1280, 30), Vec3(123, 987, 7.5f)}) {
      const Vec3 world = camera->ScreenToWorldPoint(screen);
      // The tolerance is wider than the default because x and y are pixels here, running up to
      // 1280, where float rounding is larger than in world units.
      ExpectNear(camera->WorldToScreenPoint(world), screen, 2e-2f);
    }
  }
}

TEST_F(CameraTest, MatricesPutTheViewBetweenNearAndFarPlanes) {
  auto Ndc = [&](const Vec3& world) {
    Vec4 clip = camera->viewProjectionMatrix() * Vec4(world, 1.0f);
    // The division by w turns clip coordinates into normalized ones, in which the visible range is
    // -1 to 1 on each axis.
    return Vec3(clip) / clip.w;
  };
  const Vec3 at = camera->transform().position();
  const Vec3 forward = camera->transform().forward();
  EXPECT_NEAR(Ndc(at + forward * camera->nearClipPlane).z, -1.0f, 1e-3f);
  EXPECT_NEAR(Ndc(at + forward * camera->farClipPlane).z, 1.0f, 1e-2f);
  const Vec3 corner = Ndc(camera->ScreenToWorldPoint({720, 1280, 10}));
  EXPECT_NEAR(corner.x, 1.0f, 1e-3f) << "the screen's right edge is clip x = 1";
  EXPECT_NEAR(corner.y, 1.0f, 1e-3f);
  EXPECT_GT(Ndc(at + camera->transform().right()).x, 0.0f);
  const Vec4 eye = camera->viewMatrix() * Vec4(at + forward * 4.0f, 1.0f);
  ExpectNear(Vec3(eye), {0, 0, -4});  // eye space looks down -z
}

TEST_F(CameraTest, RayThroughAPixelPassesThroughItsWorldPoints) {
  const auto ray = camera->ScreenPointToRay({200, 300});
  const Vec3 far = camera->ScreenToWorldPoint({200, 300, 50});
  // The nearest point of the ray's line to the far point. This holds only for a direction of unit
  // length: with length 2 the result would lie four times too far along.
  const Vec3 along = ray.origin + ray.direction * glm::dot(far - ray.origin, ray.direction);
  ExpectNear(along, far, 1e-2f);
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOneAndSkipsDisabledOnes) {
  EXPECT_EQ(Camera::main(scene), camera) << "with no tag, the first camera";
  auto* tagged = scene.CreateObject("other")->AddComponent<Camera>();
  tagged->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(scene), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(scene), camera);
  camera->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
}

class HookOwner : public engine::Component {};

TEST_F(CameraTest, PostRenderHooksRunForLiveEnabledOwnersInOrder) {
  std::vector<std::string> log;
  auto* a = camera->gameObject().AddComponent<HookOwner>();
  auto* b = scene.CreateObject("b")->AddComponent<HookOwner>();
  camera->AddPostRenderHook(*a, [&](Camera&) { log.push_back("a"); });
  camera->AddPostRenderHook(*b, [&](Camera&) { log.push_back("b"); });
  camera->RunPostRender();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  a->SetEnabled(false);
  camera->RunPostRender();
  // The second run adds only "b", so the log holds a, b, b.
  EXPECT_EQ(log.back(), "b");
  EXPECT_EQ(log.size(), 3u);

  scene.Destroy(&b->gameObject());
  // The frame after Destroy must run before the checks. The hook of the disabled owner is still
  // stored but silent, hence one hook counted and no new entry in the log.
  scene.Frame(0.02f);
  camera->RunPostRender();
  EXPECT_EQ(log.size(), 3u) << "a destroyed owner's hook is gone";
  EXPECT_EQ(camera->postRenderHookCount(), 1u);
  camera->RemovePostRenderHooks(*a);
  EXPECT_EQ(camera->postRenderHookCount(), 0u);
}

TEST_F(CameraTest, ACameraRidingABodyIsSeenFromBetweenItsStepsAnyOtherFromWhereItIs) {
  scene.clock().SetInterpolation(true);
  engine::GameObject* cart = scene.CreateObject("cart");
  cart->AddComponent<engine::SphereCollider>();
  auto* body = cart->AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  body->SetVelocity({5, 0, 0});
  engine::GameObject* rider = scene.CreateObject("rider", &cart->transform());
  rider->transform().SetLocalPosition({0, 2, -3});
  auto* onBoard = rider->AddComponent<Camera>();
  scene.Frame(0.02f);
  scene.Frame(0.02f);  // the cart at x = 0.2
  scene.Frame(0.01f);  // drawn at 0.15
  // At 5 units a second a 0.02 s step moves the cart 0.1. Half a step left over puts the drawn
  // cart midway between 0.1 and 0.2, and the rider's own offset is added to that.
  ExpectNear(onBoard->drawnPosition(), {0.15f, 2, -3}, 1e-4f);
  // The drawn eye sits at the view's origin.
  ExpectNear(Vec3(onBoard->drawnViewMatrix() * Vec4(onBoard->drawnPosition(), 1.0f)), {0, 0, 0}, 1e-4f);
  EXPECT_EQ(camera->drawnViewMatrix(), camera->viewMatrix());
  EXPECT_EQ(camera->drawnPosition(), camera->transform().position());
}

}  // namespace

/*
 * Checks that a label carrying a Billboard ends each frame with the camera's rotation, whatever
 * moved it out of line. One parameterised test builds a camera, a turned holder and a label under
 * it, then runs three frames so the billboard has nothing left to do. It applies one change, runs
 * a single further frame and compares the rotations.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Billboard.h"

using engine::EulerToQuat;
using engine::Quat;

namespace {

// A billboard passes over frames where nothing it turns by changed; every
// change that matters must still turn it to the camera by the end of the frame.
struct Change {
  const char* name;
  std::function<void(engine::Transform& camera, engine::Transform& holder, engine::Transform& label)> apply;
};

class BillboardFollows : public ::testing::TestWithParam<Change> {};

TEST_P(BillboardFollows, FacesTheCameraAgainAfterTheChange) {
  engine::Scene scene;
  engine::GameObject* eye = scene.CreateObject("eye");
  eye->transform().SetRotation(EulerToQuat({40, 20, 0}));
  eye->AddComponent<engine::Camera>();
  engine::GameObject* holder = scene.CreateObject("machine");
  // The quarter turn keeps the label's local rotation different from its world rotation, so
  // copying the camera's rotation into the local one would fail.
  holder->transform().SetRotation(EulerToQuat({0, 90, 0}));
  engine::GameObject* label = scene.CreateObject("label", &holder->transform());
  label->AddComponent<engine::Billboard>();
  for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60.0f);  // settled: the frames pass over it

  GetParam().apply(eye->transform(), holder->transform(), label->transform());
  scene.Frame(1.0f / 60.0f);

  const Quat want = eye->transform().rotation(), got = label->transform().rotation();
  // q and -q are the same rotation, so the dot product may be 1 or -1; its absolute value is 1
  // just when the two agree.
  EXPECT_NEAR(std::abs(glm::dot(want, got)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BillboardFollows,
    ::testing::Values(
        Change{"CameraTurned", [](auto& camera, auto&, auto&) { camera.SetRotation(EulerToQuat({30, -45, 0})); }},
        Change{"CameraOnlyMoved", [](auto& camera, auto&, auto&) { camera.SetPosition({4, 10, -6}); }},
        Change{"HolderTurned", [](auto&, auto& holder, auto&) { holder.SetRotation(EulerToQuat({0, -30, 10})); }},
        Change{"LabelTurnedByScript", [](auto&, auto&, auto& label) { label.SetLocalRotation(EulerToQuat({0, 0, 70})); }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace

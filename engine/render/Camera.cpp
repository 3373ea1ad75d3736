/*
 * Places a camera from its object's transform and converts between world, camera-local and screen
 * space. All conversions share one screen size and one scale-free placement matrix. Screen pixels
 * become normalised coordinates from -1 to 1, LocalPointAt turns those into a camera-local point,
 * and cameraToWorld() carries it into the world; WorldToScreenPoint runs the same steps backwards.
 * Post-render hooks are kept with their owners and run from a snapshot.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/render/DrawnPoses.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

BOTFORGE_REGISTER_COMPONENT(Camera, Field("fieldOfView", &Camera::fieldOfView),
                            Field("nearClipPlane", &Camera::nearClipPlane),
                            Field("farClipPlane", &Camera::farClipPlane), Field("orthographic", &Camera::orthographic),
                            Field("orthographicSize", &Camera::orthographicSize), Field("depth", &Camera::depth),
                            Field("backgroundColor", &Camera::backgroundColor));

namespace {
Vec2 sharedScreenSize{720.0f, 1280.0f};
}

Camera* Camera::main(const Scene& scene) {
  Camera* firstAny = nullptr;
  for (Camera* camera : scene.ObjectsOfType<Camera>()) {
    if (camera->destroyed() || !camera->enabled()) continue;
    if (camera->gameObject().tag() == "MainCamera") return camera;
    if (!firstAny) firstAny = camera;
  }
  return firstAny;
}

Vec2 Camera::screenSize() { return sharedScreenSize; }

// At least one pixel each way, so that aspect() and the pixel conversions never divide by zero,
// for instance when a window reports 0×0.
void Camera::SetScreenSize(const Vec2& pixels) { sharedScreenSize = glm::max(pixels, Vec2(1.0f)); }

float Camera::aspect() const { return sharedScreenSize.x / sharedScreenSize.y; }

Mat4 Camera::cameraToWorld() const {
  const Transform& t = transform();
  // Leaving the scale out keeps camera-local z a distance in world units, which screen points rely
  // on.
  return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

Mat4 Camera::viewMatrix() const {
  // Camera-local forward is +z; GL's eye looks down -z.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld());
}

Mat4 Camera::drawnViewMatrix() const {
  // Drawn at offset * pose, the view is view * offset⁻¹ (a rigid change).
  const Mat4 offset = DrawnPoses(scene()).Offset(transform());
  return viewMatrix() * glm::inverse(offset);
}

Vec3 Camera::drawnPosition() const {
  return Vec3(DrawnPoses(scene()).Offset(transform()) * Vec4(transform().position(), 1.0f));
}

Mat4 Camera::projectionMatrix() const {
  // The limits keep the near plane above zero and the depth range from collapsing: with both
  // planes authored as 0, near becomes 0.0001 and far 0.0011.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect();
    return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect(), nearPlane, farPlane);
}

Vec3 Camera::LocalPointAt(const Vec2& ndc, float distance) const {
  if (orthographic) return {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, distance};
  // Half the view's height at distance 1. At 60 degrees that is tan(30°) ≈ 0.577, so at distance
  // 10 on a 720×1280 screen the view reaches 5.77 up and 3.25 sideways. The clamp matches
  // projectionMatrix(), so picked points agree with the drawn picture.
  float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
  return {ndc.x * halfHeight * aspect() * distance, ndc.y * halfHeight * distance, distance};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  // On a 720×1280 screen, pixel (360, 640) maps to (0, 0) and (720, 1280) to (1, 1).
  Vec2 ndc = Vec2(screen) / sharedScreenSize * 2.0f - Vec2(1.0f);
  return Vec3(cameraToWorld() * Vec4(LocalPointAt(ndc, screen.z), 1.0f));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 local = Vec3(glm::inverse(cameraToWorld()) * Vec4(world, 1.0f));
  Vec2 ndc{0.0f};
  if (orthographic) {
    ndc = {local.x / (orthographicSize * aspect()), local.y / orthographicSize};
  } else {
    float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    // A point level with the camera has no screen position; report the centre.
    if (std::abs(local.z) > 1e-6f) ndc = {local.x / (halfHeight * aspect() * local.z), local.y / (halfHeight * local.z)};
  }
  Vec2 pixels = (ndc + Vec2(1.0f)) * 0.5f * sharedScreenSize;
  // z is negative for a point behind the camera. In perspective the division by it also mirrors
  // the pixel through the screen centre, so test z before using x and y.
  return {pixels.x, pixels.y, local.z};
}

Camera::Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  Vec2 ndc = screen / sharedScreenSize * 2.0f - Vec2(1.0f);
  Mat4 toWorld = cameraToWorld();
  Vec3 nearLocal = LocalPointAt(ndc, nearClipPlane);
  // Any second point further along the pixel's line gives the direction. Orthographic lines run
  // parallel, so one unit deeper will do; perspective lines spread from the camera, so doubling
  // the distance (0.3 to 0.6) stays on the same line.
  Vec3 farLocal = orthographic ? LocalPointAt(ndc, nearClipPlane + 1.0f) : LocalPointAt(ndc, nearClipPlane * 2.0f);
  Vec3 origin = Vec3(toWorld * Vec4(nearLocal, 1.0f));
  Vec3 through = Vec3(toWorld * Vec4(farLocal, 1.0f));
  return {origin, Normalized(through - origin)};
}

void Camera::AddPostRenderHook(Component& owner, PostRenderHook hook) {
  hooks_.push_back({Ref<Component>(&owner), &owner, std::move(hook)});
}

void Camera::RemovePostRenderHooks(const Component& owner) {
  // The stored address identifies the owner even when its Ref no longer resolves. Hooks whose
  // owner is gone are dropped in the same pass.
  std::erase_if(hooks_, [&](const Hook& h) { return h.ownerAddress == &owner || !h.owner; });
}

void Camera::RunPostRender() {
  std::erase_if(hooks_, [](const Hook& h) { return !h.owner; });
  // A copy: a hook may add or remove hooks.
  auto snapshot = hooks_;
  // The owner is looked up again before each call, since an earlier hook may have destroyed or
  // disabled it. A hook removed during the loop still runs this time if its owner is active; one
  // added waits for the next call.
  for (auto& h : snapshot)
    if (Component* owner = h.owner.Get(); owner && owner->isActiveAndEnabled()) h.call(*this);
}

}  // namespace engine

// Camera: a view into the scene, on a scene object whose transform places it.
// The camera looks along its object's forward (+z) with its up (+y); screen x
// runs along its right (+x).
//
// Screen points are pixels with the origin at the bottom-left corner, y up,
// and z the distance in world units in front of the camera (along forward).
//
// Matrices, for the renderer (OpenGL conventions):
// - viewMatrix(): world to eye space. Eye space is GL's: x right, y up, the
//   camera looking down -z. The world's forward (+z) maps to eye -z, a mirror
//   (the world's axes are x right, y up, z forward, as seen through a camera
//   with identity rotation), so faces wound counter-clockwise seen from
//   outside in world space arrive clockwise on screen: draw with
//   glFrontFace(GL_CW), or flip culling.
// - projectionMatrix(): eye to clip space, z from -1 (near) to 1 (far).
// - viewProjectionMatrix() = projection × view.
// The transform's scale does not affect the view.
//
// Post-render hooks: components on the camera's object (or anywhere) add a
// hook; the renderer calls RunPostRender() after it has drawn this camera,
// and each hook whose component is alive, active and enabled runs, in the
// order added. Headless, no camera renders and no hook runs.
#pragma once
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  // Authored.
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float depth = 0.0f;             // cameras render in increasing depth
  Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  // The camera that screen conversions use: the first active, enabled camera
  // tagged "MainCamera" in creation order, else the first active, enabled
  // camera; null when the scene has none.
  static Camera* main(const Scene& scene);

  // The size in pixels of the screen all cameras draw to (720×1280 unless the
  // window sets it).
  static Vec2 screenSize();
  static void SetScreenSize(const Vec2& pixels);
  float aspect() const;  // width / height

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
  // The view the renderers draw through: a camera on an object moving with a
  // physics body is seen from between the body's last two steps, as the body
  // is drawn (DrawnPoses); any other from where it is.
  Mat4 drawnViewMatrix() const;
  Vec3 drawnPosition() const;

  // (pixel x, pixel y, distance in front) of a world point.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The world point at pixel (x, y) and distance z in front of the camera; a
  // perspective camera gives its own position for z = 0.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // The ray from the camera through a pixel: its origin on the near plane and
  // its unit direction.
  struct Ray {
    Vec3 origin, direction;
  };
  Ray ScreenPointToRay(const Vec2& screen) const;

  using PostRenderHook = std::function<void(Camera&)>;
  void AddPostRenderHook(Component& owner, PostRenderHook hook);
  // Removes every hook the component added.
  void RemovePostRenderHooks(const Component& owner);
  void RunPostRender();
  size_t postRenderHookCount() const { return hooks_.size(); }

 private:
  struct Hook {
    Ref<Component> owner;
    const Component* ownerAddress;
    PostRenderHook call;
  };
  // Camera placement without scale: world from camera-local.
  Mat4 cameraToWorld() const;
  // The point at normalised device (x, y) and distance z, in camera-local space.
  Vec3 LocalPointAt(const Vec2& ndc, float distance) const;

  std::vector<Hook> hooks_;
};

}  // namespace engine

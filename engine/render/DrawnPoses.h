// DrawnPoses: where the renderers draw scene objects this frame. An object
// moving with a physics body is drawn between the body's last two steps
// (PhysicsWorld::DrawnOffset); every other object where its transform is.
// Made once per drawing pass: it looks the scene's physics up once.
#pragma once
#include "engine/math/Math.h"

namespace engine {

class PhysicsWorld;
class Scene;
class Transform;

class DrawnPoses {
 public:
  explicit DrawnPoses(const Scene& scene);

  // The rigid change the renderers make to the transform's world matrix
  // (identity for objects drawn where they are).
  Mat4 Offset(const Transform& transform) const;
  // The transform's world matrix as drawn.
  Mat4 WorldMatrix(const Transform& transform) const;

 private:
  const PhysicsWorld* physics_;
};

}  // namespace engine

// Placement of a scene object: local position, rotation and scale relative to
// the parent. World values are derived through the parent chain. Re-parenting
// keeps the world placement unless told otherwise.
#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
  Transform* Find(const std::string& childName) const;  // direct children by name
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& other) const;  // itself or a descendant of other
  Transform& root();

  void SetParent(Transform* newParent, bool keepWorldPlacement = true);

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& r);
  void SetLocalScale(const Vec3& s);
  // Takes the values as given (no normalizing, no comparison by value): a
  // change only when some value's bits differ. For a pose made elsewhere by
  // the same steps the setters above would take.
  void SetLocalPose(const Vec3& position, const Quat& rotation, const Vec3& scale);
  Vec3 localEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const Vec3& degrees);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const;  // degrees
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetEulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& world, const Quat& rotation);

  Vec3 forward() const;  // +z
  Vec3 right() const;    // +x
  Vec3 up() const;       // +y
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;

  // Grows on every change of this transform or an ancestor; lets systems
  // (physics, rendering) skip work for objects that did not move.
  uint64_t version() const;
  // The same for the chain from this transform up to, not including,
  // ancestor: whether it moved relative to ancestor. Equals version() when
  // ancestor is not above it.
  uint64_t VersionBelow(const Transform& ancestor) const;

 private:
  friend class Scene;
  friend class TemplateRecycler;
  void MarkDirty();
  // The world matrix, brought up to date when a stamp along the chain is
  // newer than it; chainStamp receives the newest stamp.
  const Mat4& WorldMatrix(uint64_t& chainStamp) const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  // Stamp of this transform's own last change, from a counter of its scene;
  // version() is the newest stamp along the parent chain. A change touches
  // only its own transform: descendants see it when they next ask.
  uint64_t changeStamp_ = 0;
  mutable Mat4 worldMatrix_{1.0f};
  mutable uint64_t matrixVersion_ = 0;  // version() the world matrix was made at
};

}  // namespace engine

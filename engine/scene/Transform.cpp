/*
 * Keeps each transform as local values and derives world values by climbing the parent links when
 * asked. A change gives only the changed transform a new stamp from the scene's counter. Reading a
 * world matrix takes the newest stamp along the chain and rebuilds the cached matrix when it was
 * made at another one. World setters convert through the parent and store local values, so the
 * parent's placement must be final before they are called.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/math/Euler.h"
#include "engine/math/Rotation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

// A root has no sibling list here and reports 0, the same as a first child.
int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Leaves the sibling order alone when the parent is unchanged; otherwise the transform goes to the
// end of the new parent's children. Because IsChildOf counts the transform itself, parenting to
// itself is refused too.
void Transform::SetParent(Transform* newParent, bool keepWorldPlacement) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // World values must be read before the links change, since they are derived through the old
  // parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPlacement) {
    Quat parentRot = parent_ ? parent_->rotation() : kIdentityRotation;
    Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
    // Division uses the parent's size and the sign is put back after, so a mirrored parent works:
    // world 2 under parent -4 gives 2 / 4 * -1 = -0.5, and -0.5 * -4 is 2 again. On an axis where
    // the parent's scale is 0 the floor avoids dividing by zero and sign makes the result 0.
    localScale_ = worldScale / glm::max(glm::abs(parentScale), Vec3(1e-12f)) * glm::sign(parentScale);
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
  }
  // Needed even when the local values stay the same: the new chain may hold only old stamps, and a
  // fresh one makes this matrix and those of all descendants rebuild.
  MarkDirty();
  owner_.RefreshActiveInHierarchy();
}

// Setting the value already held is no change: animators restore and pose
// every bone each frame.
void Transform::SetLocalPosition(const Vec3& p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& r) {
  // Normalized before the comparison, because the stored value is normalized; a scaled copy of the
  // held rotation would otherwise look like a change.
  const Quat normalized = glm::normalize(r);
  if (normalized == localRotation_) return;
  localRotation_ = normalized;
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // Comparing bytes makes 0.0 and -0.0 differ, while a NaN with the same bits counts as unchanged;
  // == would say the opposite in both cases.
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (same(position, localPosition_) && same(rotation, localRotation_) && same(scale, localScale_)) return;
  localPosition_ = position;
  localRotation_ = rotation;
  localScale_ = scale;
  MarkDirty();
}
Vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& d) { SetLocalRotation(EulerToQuat(d)); }

// Returns a reference to the cached matrix, so a later rebuild changes what the caller sees. Copy
// it to keep a snapshot.
const Mat4& Transform::localToWorldMatrix() const {
  uint64_t chainStamp = 0;
  return WorldMatrix(chainStamp);
}

// Recurses to the root first, so the parent's matrix is current before it is used. With own stamp
// 7 and parent stamp 12, chainStamp is 12 and the matrix is stored as version 13; when the parent
// moves to stamp 15, 16 no longer matches 13 and it is rebuilt.
const Mat4& Transform::WorldMatrix(uint64_t& chainStamp) const {
  const Mat4* parentMatrix = nullptr;
  chainStamp = changeStamp_;
  if (parent_) {
    uint64_t parentStamp = 0;
    parentMatrix = &parent_->WorldMatrix(parentStamp);
    chainStamp = std::max(chainStamp, parentStamp);
  }
  // The + 1 keeps version 0 for "never built", so a chain whose stamps are all 0 still gets its
  // matrix on first use.
  if (matrixVersion_ != chainStamp + 1) {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    worldMatrix_ = parentMatrix ? *parentMatrix * local : local;
    matrixVersion_ = chainStamp + 1;
  }
  return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(localToWorldMatrix()[3]);
}

// Multiplies ancestors in from the left, nearest first, and leaves scale out, so it stays a pure
// rotation.
Quat Transform::rotation() const {
  Quat r = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation_ * r;
  return r;
}

// A per-axis product that ignores rotation; it is only approximate when a rotated child sits under
// an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

Vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

// Unlike the local setters, this stamps a change on every call, even for the position already
// held.
void Transform::SetPosition(const Vec3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  MarkDirty();
}

void Transform::SetRotation(const Quat& world) {
  Quat parentRot = parent_ ? parent_->rotation() : kIdentityRotation;
  localRotation_ = glm::normalize(glm::inverse(parentRot) * world);
  MarkDirty();
}

void Transform::SetEulerAngles(const Vec3& d) { SetRotation(EulerToQuat(d)); }

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& r) {
  SetPosition(world);
  SetRotation(r);
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

// Keeps the current rotation when the target is at this position, as there is no direction to
// face.
void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  if (IsZero(dir)) return;
  // LookRotation copes with a target straight above or below (glm's gives NaN there).
  SetRotation(LookRotation(dir, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& local) const { return rotation() * local; }

uint64_t Transform::version() const {
  uint64_t newest = changeStamp_;
  for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->changeStamp_);
  return newest + 1;
}

// Called with the transform itself as ancestor, the loop ends at once and the result is 1.
uint64_t Transform::VersionBelow(const Transform& ancestor) const {
  uint64_t newest = 0;
  for (const Transform* t = this; t && t != &ancestor; t = t->parent_) newest = std::max(newest, t->changeStamp_);
  return newest + 1;
}

// One counter serves the whole scene, so a new stamp is larger than every earlier one in it and
// the maximum along a chain always shows the latest change.
void Transform::MarkDirty() { changeStamp_ = ++owner_.scene().lastTransformStamp_; }

}  // namespace engine

#pragma once
// Position, rotation and scale of a game object relative to its parent. Every game object has
// exactly one (its first component). World values are cached and recomputed when the transform
// or an ancestor changes.

#include <cstdint>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"

namespace kelvo {

enum class Space { Self, World };

class Transform : public Component {
  KELVO_COMPONENT(Transform, Component)

  Transform() = default;
  Transform(const Transform& other);

  // Local values (relative to the parent).
  const Vector3& LocalPosition() const { return localPosition_; }
  const Quaternion& LocalRotation() const { return localRotation_; }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 LocalEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }

  // World values.
  Vector3 Position() const;
  Quaternion Rotation() const;
  /// World scale as the product of local scales (skew ignored).
  Vector3 LossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 Right() const { return Rotation() * Vector3{1, 0, 0}; }
  Vector3 Up() const { return Rotation() * Vector3{0, 1, 0}; }
  Vector3 Forward() const { return Rotation() * Vector3{0, 0, 1}; }

  const Matrix4& LocalToWorldMatrix() const;
  Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  /// Direction: rotation only.
  Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const;
  /// Vector: rotation and scale.
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  /// Rotates by `degrees` about `axis` in the object's own frame or in world space.
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void Translate(const Vector3& delta, Space space = Space::Self);

  // Hierarchy (the tree itself lives in GameObject).
  Transform* Parent() const;
  /// Re-parents; keeps the world placement by default, else the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const;
  Transform* GetChild(std::size_t index) const;
  /// The descendant at a "/"-separated path of names, or nullptr.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& ancestor) const;

  // Change counters for caches of world placements (colliders): compare, then re-read.
  /// Advances whenever this transform's world placement may have changed since it was last read.
  std::uint32_t ChangeCount() const { return changeCount_; }
  /// Advances with every ChangeCount of a watched transform (main thread), so a cache can tell
  /// at a glance that none of what it holds has moved.
  static std::uint64_t WatchedChangeCount() { return watchedChangeCount_; }
  /// From now on this transform's changes advance WatchedChangeCount (a cache calls it for each
  /// placement it keeps; a transform stays watched).
  void Watch() const { watched_ = true; }

 protected:
  /// Marks this transform and its descendants' world caches stale.
  void MarkDirty();
  /// Hook for derived transforms (rectangles) that compute their local values.
  virtual void OnLocalChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  void Recompute() const;

  Vector3 localPosition_{0.f};
  Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
  Vector3 localScale_{1.f};

  mutable bool dirty_ = true;
  mutable Matrix4 world_{1.f};
  mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable Vector3 worldScale_{1.f};
  std::uint32_t changeCount_ = 0;
  mutable bool watched_ = false;
  static inline std::uint64_t watchedChangeCount_ = 0;
};

}  // namespace kelvo

/*
 * Stores local position, rotation and scale, and derives the world values from them on demand.
 * Local setters mark the transform and its descendants dirty; world getters recompute through the
 * parent chain when they find the flag set. World-space setters convert into the parent's space
 * and then use the local setters, so changes pass through one path. Hierarchy calls are forwarded
 * to the owning GameObject.
 */
#include "kelvo/core/Transform.h"

#include "kelvo/core/Assert.h"
#include "kelvo/core/GameObject.h"

namespace kelvo {

// Takes over only the local values; the cached world values belong to the original's place in the
// tree.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
  OnLocalChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalising keeps rounding errors from building up over repeated Rotate calls.
  localRotation_ = glm::normalize(q);
  MarkDirty();
  OnLocalChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
  OnLocalChanged();
}

void Transform::MarkDirty() {
  if (dirty_)
    return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  // Counts changes from clean to dirty, not setter calls: three sets with no world read between
  // them add at most one.
  ++changeCount_;
  if (watched_)
    ++watchedChangeCount_;
  if (!HasGameObject())
    return;
  for (const auto& child : gameObject().Children())
    child->transform().MarkDirty();
}

void Transform::Recompute() const {
  const Transform* parent = Parent();
  const Matrix4 local = math::TRS(localPosition_, localRotation_, localScale_);
  if (parent) {
    // Reading the parent's matrix recomputes the parent first if needed. A transform therefore
    // turns clean only after its ancestors, which the early return in MarkDirty relies on.
    world_ = parent->LocalToWorldMatrix() * local;
    worldRotation_ = glm::normalize(parent->Rotation() * localRotation_);
    // A per-axis product that ignores rotation. With a rotated child under an unevenly scaled
    // parent it only approximates the scale contained in world_.
    worldScale_ = parent->LossyScale() * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

const Matrix4& Transform::LocalToWorldMatrix() const {
  if (dirty_)
    Recompute();
  return world_;
}

Vector3 Transform::Position() const {
  return Vector3(LocalToWorldMatrix()[3]);
}

Quaternion Transform::Rotation() const {
  if (dirty_)
    Recompute();
  return worldRotation_;
}

Vector3 Transform::LossyScale() const {
  if (dirty_)
    Recompute();
  return worldScale_;
}

void Transform::SetPosition(const Vector3& p) {
  const Transform* parent = Parent();
  // Under an unrotated parent at the origin with scale 2, world x = 4 is stored as local x = 2.
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
  const Transform* parent = Parent();
  // World rotation is parent * local, so local is inverse(parent) * world.
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetRotation(q);
  SetPosition(p);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(LocalToWorldMatrix() * Vector4(p, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Inverts the matrix on each call, and needs one that can be inverted: a zero scale on an axis
  // has no inverse.
  return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(p, 1.f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  // Undoes rotation only, so the length of d is kept, whereas InverseTransformVector also undoes
  // scale.
  return glm::inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  // With w = 0 the translation drops out, while rotation and scale still apply.
  return Vector3(LocalToWorldMatrix() * Vector4(v, 0.f));
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(v, 0.f));
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  const Quaternion r = math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; the world case multiplies on
    // the left to turn about the world's axes.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::Rotate(const Vector3& euler, Space space) {
  const Quaternion r = math::Euler(euler);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::Translate(const Vector3& delta, Space space) {
  SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

Transform* Transform::Parent() const {
  if (!HasGameObject())
    return nullptr;
  GameObject* p = gameObject().Parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  gameObject().SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::ChildCount() const {
  return gameObject().ChildCount();
}

Transform* Transform::GetChild(std::size_t index) const {
  GameObject* c = gameObject().Child(index);
  if (!KELVO_ASSERT(c, "Transform child index out of range"))
    return nullptr;
  return &c->transform();
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* g = gameObject().Find(path);
  return g ? &g->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
  return gameObject().SiblingIndex();
}
void Transform::SetSiblingIndex(int index) {
  gameObject().SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
  gameObject().SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
  gameObject().SetSiblingIndex(0);
}

// Walks up from this transform itself, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->Parent()) {
    if (t == &ancestor)
      return true;
  }
  return false;
}

}  // namespace kelvo

#pragma once
// Base of the colliders: a shape made of convex prisms in the object's local frame, placed in the
// world by the object's transform (rotations and non-uniform scales included), on the object's
// layer. A collider takes part in queries while it is enabled and its object is active in the
// hierarchy; it belongs to the nearest Rigidbody on its object or an ancestor.

#include <cstdint>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"

namespace kelvo::physics {

class PhysicsWorld;
class Rigidbody;

/// A convex prism in a collider's local frame: a counter-clockwise outline in xy, z in [zMin,
/// zMax].
struct LocalPrism {
  std::vector<Vector2> outline;
  float zMin = -0.5f;
  float zMax = 0.5f;
};

class Collider : public Component {
  KELVO_ABSTRACT_COMPONENT(Collider, Component)

  Collider() = default;
  /// A copy has the same shape and flags and joins the world on its own.
  Collider(const Collider& other);
  ~Collider() override;

  /// A trigger reports overlaps through trigger enter/exit and is skipped by queries by default.
  bool IsTrigger() const { return isTrigger_; }
  /// The world's queries keep the flag beside the shape; a change reaches them at once, without
  /// the shape being built again.
  void SetIsTrigger(bool trigger);
  /// The nearest Rigidbody on this object or an ancestor, or nullptr.
  Rigidbody* AttachedRigidbody() const;
  /// The convex prisms of the shape in the local frame (empty: the collider has no volume).
  virtual const std::vector<LocalPrism>& LocalPrisms() const = 0;
  /// Advances when the local shape changes.
  std::uint32_t ShapeVersion() const { return shapeVersion_; }
  /// Order of first registration with the physics world (creation order for live colliders).
  std::uint64_t Serial() const { return serial_; }
  /// World-space bounds of the shape as the physics world sees it now; false when not in a world.
  bool WorldBounds(Vector3& min, Vector3& max) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  /// Call after any change of the local shape.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend void RegisterTypes();

  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
  std::uint64_t serial_ = 0;
  std::uint32_t shapeVersion_ = 0;
};

}  // namespace kelvo::physics

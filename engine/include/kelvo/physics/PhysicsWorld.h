#pragma once
// The physics world of an engine (`engine.Module<PhysicsWorld>()`): colliders, rigid bodies,
// trigger reports and the queries the board relies on. Main thread only.
//
// Stepping. In Phase::Physics the world accumulates the scaled frame delta and runs one step per
// whole fixed step (Time's FixedDeltaTime, 0.02 s), so it stands still at time scale 0. With
// autoSimulation off it does nothing by itself; Simulate(step) runs one step at once. A step moves
// the free, awake bodies (gravity -9.81 y, velocities; no collision response), then finds the
// overlapping trigger pairs and calls the listeners (TriggerListener) before it returns: exits
// first, then enters, each in collider creation order.
//
// Trigger pairs: one of the two colliders is a trigger (the other may be one too), one of them has
// a rigid body, the two belong to different bodies (or one to none), and the collision matrix lets
// their layers collide. A pair whose collider is disabled or deactivated ends with an exit; a pair
// whose collider is destroyed just ends.
//
// Queries. They see the current transforms and every collider enabled on an active object,
// including those made or resized earlier in the same call (world shapes are refreshed lazily from
// the transforms' change counters). Disabled colliders and colliders on inactive objects are not
// seen; trigger colliders only with TriggerQuery::Collide. Layer masks select by the collider's
// object layer. Tests are exact, by separating axes over convex prisms:
// - Contact within 1e-5 units is no contact: touching faces do not overlap.
// - A sweep hits at the first moment the penetration exceeds 1e-5, so a collider that only slides
//   along the swept shape in face contact is never hit. A box sweep's distance is how far the box
//   centre travelled; its point lies in the contact region at that moment.
// - A ray or a single-hit sweep does not report colliders it already overlaps at its start. The
//   multi-hit sphere sweep reports them first, at distance 0 with normal -direction; its other
//   hits follow nearest first; ties (and the start hits) go in collider creation order; it stores
//   at most as many hits as the caller's buffer holds.
// - Overlap results come in collider creation order.
// - Directions need not be unit length; a zero direction, a negative distance or a non-finite
//   argument finds nothing.
// A broad phase (a bounding-volume tree over the colliders' world bounds) picks the candidates;
// SetBroadPhase(false) tests every collider instead (for comparison). The first query after a
// collider's transform changed compares every collider's transform counter (a few nanoseconds
// each) and re-reads only the colliders that moved; other transforms moving (a tape's arrow)
// cost nothing.

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Layers.h"
#include "kelvo/core/Math.h"
#include "kelvo/physics/CollisionMatrix.h"
#include "kelvo/physics/RaycastHit.h"

namespace kelvo::physics {

class Collider;
class Rigidbody;

class PhysicsWorld : public EngineModule {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of Engine::Current(), made on first use; nullptr without an engine.
  static PhysicsWorld* Current();

  // Stepping.
  bool AutoSimulation() const { return autoSimulation_; }
  /// Off: no automatic steps (the accumulated time is dropped).
  void SetAutoSimulation(bool on);
  /// Runs one step of `step` seconds now, trigger callbacks included; step <= 0 only re-checks
  /// triggers.
  void Simulate(float step);
  const Vector3& Gravity() const { return gravity_; }
  /// Units per second squared; a non-finite value is ignored.
  void SetGravity(const Vector3& g) {
    if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))
      gravity_ = g;
  }
  CollisionMatrix& Matrix() { return matrix_; }
  const CollisionMatrix& Matrix() const { return matrix_; }

  // Queries.
  /// Appends every collider overlapping the box (centre, half extents, rotation) to `out`;
  /// returns how many were appended.
  int OverlapBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& rotation,
                 std::vector<Collider*>& out, std::uint32_t layerMask = Layers::kEverything,
                 TriggerQuery triggers = TriggerQuery::Ignore);
  /// Whether any collider overlaps the box.
  bool CheckBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& rotation,
                std::uint32_t layerMask = Layers::kEverything,
                TriggerQuery triggers = TriggerQuery::Ignore);
  /// First collider the box meets moving from `centre` along `direction` up to `maxDistance`.
  bool BoxCast(const Vector3& centre, const Vector3& halfExtents, const Vector3& direction,
               RaycastHit& hit, const Quaternion& rotation, float maxDistance,
               std::uint32_t layerMask = Layers::kEverything,
               TriggerQuery triggers = TriggerQuery::Ignore);
  /// First collider the ray enters within `maxDistance`.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask = Layers::kEverything,
               TriggerQuery triggers = TriggerQuery::Ignore);
  /// Every collider the ray enters, nearest first, replacing `out`'s contents; returns the count.
  int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                 float maxDistance, std::uint32_t layerMask = Layers::kEverything,
                 TriggerQuery triggers = TriggerQuery::Ignore);
  /// Sphere sweep into the caller's buffer (start hits first, then nearest first); returns the
  /// number stored, at most results.size(). Allocates nothing once warmed up.
  int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                         std::span<RaycastHit> results, float maxDistance,
                         std::uint32_t layerMask = Layers::kEverything,
                         TriggerQuery triggers = TriggerQuery::Ignore);

  /// Off: queries test every collider (no broad phase). For comparison and tests.
  void SetBroadPhase(bool on) { broadPhase_ = on; }
  bool BroadPhase() const { return broadPhase_; }
  /// Colliders currently in the world (enabled, on active objects).
  std::size_t ColliderCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  void Add(Collider& c);
  void Remove(Collider& c);
  void ShapeChanged(Collider& c);
  void TriggerChanged(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  bool Bounds(const Collider& c, Vector3& min, Vector3& max);
  void FrameStep();

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  CollisionMatrix matrix_ = CollisionMatrix::Default();
  Vector3 gravity_{0.f, -9.81f, 0.f};
  double accumulator_ = 0.0;
  Engine::HookId hook_ = 0;
  bool autoSimulation_ = true;
  bool broadPhase_ = true;
};

}  // namespace kelvo::physics

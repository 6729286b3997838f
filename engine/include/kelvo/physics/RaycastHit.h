#pragma once
// One query hit. `collider` is valid until that collider is destroyed (keep a Ref to hold it).

#include "kelvo/core/Math.h"

namespace kelvo::physics {

class Collider;

struct RaycastHit {
  /// Contact point in world units (for a hit at the start of a sphere sweep, the collider's point
  /// nearest the sphere's centre).
  Vector3 point{0.f};
  /// Surface normal at the contact, pointing back against the query's direction.
  Vector3 normal{0.f};
  /// Distance travelled along the direction (a box or sphere: by its centre); 0 for start hits.
  float distance = 0.f;
  Collider* collider = nullptr;
};

/// Whether queries report trigger colliders.
enum class TriggerQuery { Ignore, Collide };

}  // namespace kelvo::physics

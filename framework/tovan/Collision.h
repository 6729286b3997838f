#pragma once
// A contact between two bodies, as a collision report would carry it: the other collider and
// the rigid body it belongs to (either may have gone by the time a listener reads it).

#include "kelvo/core/Ref.h"
#include "kelvo/physics/Collider.h"
#include "kelvo/physics/Rigidbody.h"

namespace Orvik {

struct Collision {
  kelvo::Ref<kelvo::physics::Collider> collider;
  kelvo::Ref<kelvo::physics::Rigidbody> rigidbody;
};

}  // namespace Orvik

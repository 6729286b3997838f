/*
 * Registers the collider and rigidbody types with the TypeRegistry under text names, together with
 * the values of each that can be reached by name.
 */
#include "kelvo/physics/RegisterTypes.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/physics/BoxCollider.h"
#include "kelvo/physics/PolygonCollider.h"
#include "kelvo/physics/Rigidbody.h"

namespace kelvo::physics {

void RegisterTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  r.Register<Collider>("Collider").Property("isTrigger", &Collider::SetIsTrigger);
  r.Register<BoxCollider>("BoxCollider")
      .Property("size", &BoxCollider::SetSize)
      .Property("center", &BoxCollider::SetCenter);
  // Both go through the setters, which also mark the cached prisms stale.
  r.Register<PolygonCollider>("PolygonCollider")
      .Property("points", &PolygonCollider::SetPoints)
      .Property("convex", &PolygonCollider::SetConvex);
  // The two velocities are bound as plain members, so the finite check and wake-up in their
  // setters are not part of this path.
  r.Register<Rigidbody>("Rigidbody")
      .Property("isKinematic", &Rigidbody::SetIsKinematic)
      .Property("useGravity", &Rigidbody::SetUseGravity)
      .Property("mass", &Rigidbody::SetMass)
      .Field("velocity", &Rigidbody::velocity_)
      .Field("angularVelocity", &Rigidbody::angularVelocity_);
}

}  // namespace kelvo::physics

#pragma once
// Registers the physics components and their fields with kelvo::TypeRegistry (prefabs).

namespace kelvo::physics {

/// Registers BoxCollider (isTrigger, size, center), PolygonCollider (isTrigger, points, convex)
/// and Rigidbody (isKinematic, useGravity, mass, velocity, angularVelocity). Safe to call twice.
void RegisterTypes();

}  // namespace kelvo::physics

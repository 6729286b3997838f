#pragma once
// A rigid body: the colliders on its object and descendants (up to a nearer body) move with it
// and report triggers as one. A free body integrates gravity and its velocities each physics step
// (no collision response: bodies pass through each other); a kinematic one is moved only by its
// transform. A sleeping body does not move but its colliders still report triggers.

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"

namespace kelvo::physics {

class PhysicsWorld;

enum class ForceMode {
  Force,           // mass-dependent, over the next step
  Acceleration,    // mass-independent, over the next step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass-independent, at once
};

class Rigidbody : public Component {
  KELVO_COMPONENT(Rigidbody, Component)

  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  bool IsKinematic() const { return kinematic_; }
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) { useGravity_ = use; }
  /// Mass in kilograms; values below 1e-7 are raised to it. The inertia is the mass about any axis.
  float Mass() const { return mass_; }
  void SetMass(float mass);
  /// World velocity in units per second; setting it wakes the body. Non-finite values (here and
  /// in the other setters) are ignored with a warning.
  const Vector3& Velocity() const { return velocity_; }
  void SetVelocity(const Vector3& v);
  /// World angular velocity in radians per second; setting it wakes the body.
  const Vector3& AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vector3& w);
  /// Ignored on a kinematic body; wakes a free one.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  /// Torque in world axes; VelocityChange adds radians per second directly. Ignored when kinematic.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  void Sleep() { sleeping_ = true; }
  void WakeUp() { sleeping_ = false; }
  bool IsSleeping() const { return sleeping_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend void RegisterTypes();
  /// One step of `dt` seconds under `gravity`.
  void Integrate(float dt, const Vector3& gravity);

  bool kinematic_ = false;
  bool useGravity_ = true;
  bool sleeping_ = false;
  float mass_ = 1.f;
  Vector3 velocity_{0.f};
  Vector3 angularVelocity_{0.f};
  Vector3 force_{0.f};   // accumulated for the next step, as an acceleration
  Vector3 torque_{0.f};  // likewise, angular
  PhysicsWorld* world_ = nullptr;
};

}  // namespace kelvo::physics

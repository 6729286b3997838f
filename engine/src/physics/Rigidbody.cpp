/*
 * Keeps a body's velocities and pending forces and moves its transform by them. Enabling adds the
 * body to the current PhysicsWorld if there is one; disabling or destroying it takes it out.
 * AddForce and AddTorque gather input between steps, and Integrate turns it into velocity, then
 * motion, and clears it. A sleeping body stays put until a velocity setter or an accepted force
 * wakes it.
 */
#include "kelvo/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/PhysicsWorld.h"

namespace kelvo::physics {

namespace {

/// A non-finite value would spread to the transform at the next step; it is refused instead.
bool Usable(const Vector3& v, const char* what) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
    return true;
  Log::Warning(std::string("Rigidbody: ignored a non-finite ") + what);
  return false;
}

}  // namespace

// Leaves out world_, force_ and torque_: the copy is not tied to the source's world and joins one
// through its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      kinematic_(o.kinematic_),
      useGravity_(o.useGravity_),
      sleeping_(o.sleeping_),
      mass_(o.mass_),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_) {}

Rigidbody::~Rigidbody() {
  if (world_)
    world_->Remove(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  kinematic_ = kinematic;
  force_ = torque_ = Vector3(0.f);
}

void Rigidbody::SetMass(float mass) {
  // AddForce and AddTorque divide by the mass, so it must stay above zero: 0 or -5 becomes 1e-7,
  // while NaN or infinity becomes 1.
  mass_ = std::isfinite(mass) ? std::max(mass, 1e-7f) : 1.f;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!Usable(v, "velocity"))
    return;
  velocity_ = v;
  sleeping_ = false;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!Usable(w, "angular velocity"))
    return;
  angularVelocity_ = w;
  sleeping_ = false;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  if (kinematic_ || !Usable(f, "force"))
    return;
  switch (mode) {
    case ForceMode::Force:
      // force_ holds an acceleration, already divided by the mass of this moment: a force of 10 on
      // mass 2 adds 5, and a later SetMass does not rescale it.
      force_ += f / mass_;
      break;
    case ForceMode::Acceleration:
      force_ += f;
      break;
    case ForceMode::Impulse:
      velocity_ += f / mass_;
      break;
    case ForceMode::VelocityChange:
      velocity_ += f;
      break;
  }
  sleeping_ = false;
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  if (kinematic_ || !Usable(t, "torque"))
    return;
  switch (mode) {
    case ForceMode::Force:
      torque_ += t / mass_;
      break;
    case ForceMode::Acceleration:
      torque_ += t;
      break;
    case ForceMode::Impulse:
      angularVelocity_ += t / mass_;
      break;
    case ForceMode::VelocityChange:
      angularVelocity_ += t;
      break;
  }
  sleeping_ = false;
}

void Rigidbody::OnEnable() {
  if (world_)
    return;
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->Add(*this);
}

void Rigidbody::OnDisable() {
  if (world_)
    world_->Remove(*this);
}

void Rigidbody::Integrate(float dt, const Vector3& gravity) {
  if (kinematic_ || sleeping_) {
    force_ = torque_ = Vector3(0.f);
    return;
  }
  // Velocity is updated before position, so the new speed already counts in this step.
  velocity_ += (force_ + (useGravity_ ? gravity : Vector3(0.f))) * dt;
  angularVelocity_ += torque_ * dt;
  force_ = torque_ = Vector3(0.f);
  Transform& t = transform();
  const Vector3 position = t.Position() + velocity_ * dt;
  Quaternion rotation = t.Rotation();
  const float speed = glm::length(angularVelocity_);
  // A zero speed has no axis to divide out, and a length that overflowed to infinity would spoil
  // the rotation.
  if (speed > 0.f && std::isfinite(speed)) {
    rotation = glm::normalize(glm::angleAxis(speed * dt, angularVelocity_ / speed) * rotation);
  }
  t.SetPositionAndRotation(position, rotation);
}

}  // namespace kelvo::physics

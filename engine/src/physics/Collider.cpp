/*
 * Keeps a collider's registration in step with its enabled state: OnEnable adds it to the current
 * world, OnDisable and the destructor remove it. Trigger and shape changes are passed on while
 * world_ is set.
 */
#include "kelvo/physics/Collider.h"

#include "kelvo/core/GameObject.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/physics/Rigidbody.h"

namespace kelvo::physics {

// world_ and shapeVersion_ are not taken from the source, so a copy does not pass for registered
// where the original is.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  if (world_)
    world_->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  return HasGameObject() ? gameObject().GetComponentInParent<Rigidbody>() : nullptr;
}

bool Collider::WorldBounds(Vector3& min, Vector3& max) const {
  return world_ && world_->Bounds(*this, min, max);
}

void Collider::OnEnable() {
  if (world_)
    return;
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->Add(*this);
}

void Collider::OnDisable() {
  if (world_)
    world_->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_)
    return;
  isTrigger_ = trigger;
  if (world_)
    world_->TriggerChanged(*this);
}

void Collider::ShapeChanged() {
  ++shapeVersion_;
  if (world_)
    world_->ShapeChanged(*this);
}

}  // namespace kelvo::physics

#pragma once
// Forwards the physics contact reports of its object to listeners bound by scene code: trigger
// enter and exit (from the physics world's trigger pass) and the beginning of a collision.
// The engine's bodies have no collision response, so collisions are reported only by code that
// detects one and calls OnCollisionEnter.

#include "framework/tovan/Collision.h"
#include "kelvo/core/Component.h"
#include "kelvo/physics/TriggerListener.h"
#include "kelvo/ui/UIEvent.h"

namespace Orvik {

class ColliderEventNotifier : public kelvo::Component, public kelvo::physics::TriggerListener {
  KELVO_COMPONENT(ColliderEventNotifier, kelvo::Component)

  ColliderEventNotifier() = default;

  /// Invokes the collision listeners: with the collision, then with this object's body too.
  void OnCollisionEnter(const Collision& collision);
  /// Invokes the trigger-enter listeners with the other collider.
  void OnTriggerEnter(kelvo::physics::Collider& other) override;
  /// Invokes the trigger-exit listeners with the other collider.
  void OnTriggerExit(kelvo::physics::Collider& other) override;

  /// The rigid body found on this object when the component woke, or nullptr.
  kelvo::physics::Rigidbody* AttachedRigidbody() const { return _rigidbody.Get(); }

  static void RegisterType();

  // Listeners (runtime wiring: a copy starts with none).
  kelvo::ui::UIEvent<const Collision&> _onCollisionEnter;
  kelvo::ui::UIEvent<kelvo::physics::Rigidbody*, const Collision&> _onCollisionEnterWithBody;
  kelvo::ui::UIEvent<kelvo::physics::Collider&> _onTriggerEnter;
  kelvo::ui::UIEvent<kelvo::physics::Collider&> _onTriggerExit;

 protected:
  void Awake() override;

 private:
  kelvo::Ref<kelvo::physics::Rigidbody> _rigidbody;
};

}  // namespace Orvik

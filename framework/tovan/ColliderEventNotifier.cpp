/*
 * Relays contact callbacks to the bound listeners, adding to one of the two collision events the
 * rigid body that Awake looked up.
 */
#include "framework/tovan/ColliderEventNotifier.h"

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"

namespace Orvik {

void ColliderEventNotifier::Awake() {
  // Looked up only here: a body added later goes unnoticed, and the with-body listeners then
  // receive nullptr.
  _rigidbody = gameObject().GetComponent<kelvo::physics::Rigidbody>();
}

void ColliderEventNotifier::OnCollisionEnter(const Collision& collision) {
  _onCollisionEnter.Invoke(collision);
  _onCollisionEnterWithBody.Invoke(_rigidbody.Get(), collision);
}

void ColliderEventNotifier::OnTriggerEnter(kelvo::physics::Collider& other) {
  _onTriggerEnter.Invoke(other);
}

void ColliderEventNotifier::OnTriggerExit(kelvo::physics::Collider& other) {
  _onTriggerExit.Invoke(other);
}

void ColliderEventNotifier::RegisterType() {
  // The listeners are bound by scene code; nothing is authored.
  kelvo::TypeRegistry::Instance().Register<ColliderEventNotifier>("ColliderEventNotifier");
}

}  // namespace Orvik

/*
 * Places a picture at its stacking depth, links the stickables found over it, and lets it fall
 * once they have all left. Stickable::Initialize sets the order calls: Initialize, the physics
 * step, DisableConvex, then SetOverStickables, which consumes the detector. Later each removed
 * cover calls OnOverStickableRemoved, and the last one triggers Remove, which in turn notifies the
 * stickables underneath.
 */
#include "game/board/Picture.h"

#include <numbers>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/core/Random.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {

void Picture::Initialize(int order) {
  InitializeOrder(order);
  if (auto* body = rigidbody.Get())
    body->Sleep();
}

void Picture::InitializeOrder(int order) {
  this->order = order;
  // Doubling leaves odd numbers free between pictures: order 3 draws at 6, while a tape's shadow
  // and arrow use odd values.
  if (auto* r = meshRenderer.Get())
    r->SetSortingOrder(2 * order);
  if (auto* c = meshCollider.Get()) {
    kelvo::Transform& t = c->transform();
    const kelvo::Vector3 s = t.LocalScale();
    t.SetLocalScale({s.x, s.y, 0.00390625f});
    // The quarter step puts order 4 at 4.25 * -0.0078125, about -0.0332, a little nearer the
    // viewer than its own plane.
    t.SetLocalPosition({0.f, 0.f, (static_cast<float>(order) + 0.25f) * orderOffsetZ});
  }
  if (auto* d = overlapDetector.Get()) {
    kelvo::Transform& t = d->transform();
    t.SetLocalScale({1.f, 1.f, 1.f});
    t.SetLocalPosition({0.f, 0.f, static_cast<float>(order) * orderOffsetZ - 0.5f});
  }
}

void Picture::SetOverStickables(std::vector<kelvo::physics::Collider*>&) {
  overStickables.clear();
  std::vector<kelvo::physics::Collider*> colliders;
  if (auto* d = overlapDetector.Get()) {
    colliders = d->GetOverlappedColliders();
    d->gameObject().SetActive(false);
  }
  // The detector is gone; hold the colliders by handle while linking.
  std::vector<kelvo::Ref<kelvo::physics::Collider>> found(colliders.begin(), colliders.end());
  for (const auto& ref : found) {
    kelvo::physics::Collider* c = ref.Get();
    if (!c || c == meshCollider.Get())
      continue;
    // A stickable with several colliders in the volume is linked once for each of them.
    if (auto* s = c->gameObject().GetComponentInParent<Stickable>())
      SetOverStickable(*s);
  }
}

void Picture::OnOverStickableRemoved(Stickable& stickable) {
  Stickable::OnOverStickableRemoved(stickable);
  // A fallen picture stays fallen: a later notification must not start a second fall.
  if (!removed && AllOverStickablesRemoved())
    Remove();
}

void Picture::DisableConvex() {
  // Remove turns the body dynamic and the collider convex again when the picture falls.
  if (auto* body = rigidbody.Get())
    body->SetIsKinematic(true);
  if (auto* c = meshCollider.Get()) {
    c->SetIsTrigger(false);
    c->SetConvex(false);
  }
}

void Picture::Remove() {
  // Set before the notifications below, because AllOverStickablesRemoved in the pictures
  // underneath reads it through Removed().
  removed = true;
  if (auto* r = meshRenderer.Get())
    r->SetSortingOrder(1000);
  if (auto* c = meshCollider.Get()) {
    c->SetConvex(true);
    c->transform().SetLocalPosition({0.f, 0.f, -0.001953125f});
  }
  gameObject().SetLayerRecursively(kelvo::Layers::kFalling);
  if (auto* body = rigidbody.Get()) {
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    // The x spin lies between -1.5 pi and -0.5 pi, so it turns the same way for every picture; the
    // z spin can go either way.
    const float a = kelvo::Random::Range(-1.5f, -0.5f);
    const float b = kelvo::Random::Range(-1.f, 1.f);
    constexpr float pi = std::numbers::pi_v<float>;
    body->AddTorque({a * pi, 0.f, b * pi}, kelvo::physics::ForceMode::VelocityChange);
  }
  // A handle, not a pointer: the object may be destroyed before the two seconds are over.
  kelvo::Ref<kelvo::GameObject> self(&gameObject());
  kelvo::tween::DelayedCall(2.f, [self] {
    if (auto* g = self.Get())
      g->SetActive(false);
  }).SetLink(gameObject());

  // Copy: a picture under this one may fall in turn within this loop.
  const std::vector<kelvo::Ref<Stickable>> under = underStickables;
  for (const auto& r : under) {
    if (Stickable* s = r.Get())
      s->OnOverStickableRemoved(*this);
  }
}

void Picture::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<Picture>("Picture")
      .Field("meshRenderer", &Picture::meshRenderer)
      .Field("meshCollider", &Picture::meshCollider)
      .Field("overlapDetector", &Picture::overlapDetector)
      .Field("rigidbody", &Picture::rigidbody);
}

}  // namespace Pellora

#pragma once
// Sits on an object with a trigger collider and keeps the colliders now inside that volume, keyed
// by their instance identifier. A picture uses it to find what lies over it.

#include <utility>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/physics/Collider.h"
#include "kelvo/physics/TriggerListener.h"

namespace Pellora {

class OverlapDetector : public kelvo::Component, public kelvo::physics::TriggerListener {
  KELVO_COMPONENT(OverlapDetector, kelvo::Component)

  /// Adds or replaces the entry of `other`.
  void OnTriggerEnter(kelvo::physics::Collider& other) override;
  /// Drops the entry of `other`.
  void OnTriggerExit(kelvo::physics::Collider& other) override;
  /// A new array of the live colliders in the map, in the order they first entered.
  std::vector<kelvo::physics::Collider*> GetOverlappedColliders() const;

  static void RegisterType();

 private:
  // Insertion-ordered map: few entries, and a stable order keeps the cover graph repeatable.
  std::vector<std::pair<kelvo::ObjectId, kelvo::Ref<kelvo::physics::Collider>>> colliders;
};

}  // namespace Pellora

/*
 * Keeps an insertion-ordered list of colliders in step with the trigger callbacks and hands out
 * those still alive.
 */
#include "game/board/OverlapDetector.h"

#include <algorithm>

#include "kelvo/core/FieldCodec.h"

namespace Pellora {

void OverlapDetector::OnTriggerEnter(kelvo::physics::Collider& other) {
  const kelvo::ObjectId id = other.Id();
  for (auto& [key, value] : colliders) {
    if (key == id) {
      // A repeated enter refreshes the handle in place, so the entry keeps its position and one
      // exit drops it.
      value = kelvo::Ref<kelvo::physics::Collider>(&other);
      return;
    }
  }
  colliders.emplace_back(id, kelvo::Ref<kelvo::physics::Collider>(&other));
}

void OverlapDetector::OnTriggerExit(kelvo::physics::Collider& other) {
  const kelvo::ObjectId id = other.Id();
  std::erase_if(colliders, [&](const auto& entry) { return entry.first == id; });
}

std::vector<kelvo::physics::Collider*> OverlapDetector::GetOverlappedColliders() const {
  std::vector<kelvo::physics::Collider*> out;
  out.reserve(colliders.size());
  for (const auto& entry : colliders) {
    // The handle of a destroyed collider gives null; its entry stays listed but is left out here.
    if (auto* c = entry.second.Get())
      out.push_back(c);
  }
  return out;
}

void OverlapDetector::RegisterType() {
  kelvo::TypeRegistry::Instance().Register<OverlapDetector>("OverlapDetector");
}

}  // namespace Pellora

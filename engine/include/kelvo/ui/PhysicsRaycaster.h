#pragma once
// Hits 3D colliders along the screen ray of the camera on the same object, within its far clip
// distance, against its own layer mask. Every hit is reported, nearest first, with sorting 0 and
// the hit distance; the object of the collider then receives the events (bubbling up).

#include <cstdint>

#include "kelvo/core/Layers.h"
#include "kelvo/physics/RaycastHit.h"
#include "kelvo/ui/BaseRaycaster.h"

namespace kelvo::ui {

class PhysicsRaycaster : public BaseRaycaster {
  KELVO_COMPONENT(PhysicsRaycaster, BaseRaycaster)

  PhysicsRaycaster() = default;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  render::Camera* EventCamera() const override;
  /// Layers the ray sees (bits of layer numbers).
  std::uint32_t EventMask() const { return eventMask_; }
  void SetEventMask(std::uint32_t mask) { eventMask_ = mask; }
  /// Most hits reported per pointer (0: all).
  int MaxRayIntersections() const { return maxRayIntersections_; }
  void SetMaxRayIntersections(int n) { maxRayIntersections_ = n < 0 ? 0 : n; }

 private:
  friend void RegisterTypes();
  std::uint32_t eventMask_ = Layers::kEverything;
  int maxRayIntersections_ = 0;
  std::vector<physics::RaycastHit> hits_;  // reused between looks
};

}  // namespace kelvo::ui

#pragma once
// A source of hits for the event dispatch. The input module asks every enabled ray caster on an
// active object about every live pointer every frame (so a ray caster that reports nothing still
// sees each pointer, with its pressed and eligible-for-click state); the hits of all ray casters
// are then sorted (see EventSystem.h) and the first one receives the pointer's events.
//
// Custom ray casters derive from this and override Raycast; a component may be a ray caster
// and a handler at once.

#include <limits>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/render/Camera.h"
#include "kelvo/ui/PointerEventData.h"
#include "kelvo/ui/RaycastResult.h"

namespace kelvo::ui {

class UISystem;

class BaseRaycaster : public Component {
  KELVO_ABSTRACT_COMPONENT(BaseRaycaster, Component)

  BaseRaycaster();
  BaseRaycaster(const BaseRaycaster& other);
  ~BaseRaycaster() override;

  /// Appends this ray caster's hits for the pointer to `results` (set `index` to the list's
  /// size before the hit). Called once for each live pointer each frame.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  /// The camera the hits were found with; nullptr for screen-space overlay hits.
  virtual render::Camera* EventCamera() const { return nullptr; }
  /// Higher sorts first (overlay canvases are 1; camera-space canvases, physics and custom
  /// ray casters 0 by default).
  virtual int Priority() const { return 0; }
  /// Among ray casters of equal priority, higher sorts first (overlay canvases: drawn later).
  virtual int RenderOrderPriority() const { return std::numeric_limits<int>::min(); }

 private:
  friend class UISystem;
  UISystem* system_ = nullptr;
};

}  // namespace kelvo::ui

#pragma once
// The UI event dispatcher switch and the home of ray-cast sorting. The current event system is
// the earliest enabled one; while none is enabled no pointer event reaches any handler. The
// dispatch itself runs in the engine's Input phase (see PointerInputModule).
//
// Ray-cast hits sort by, in turn: camera depth (higher first, when both hits have event cameras
// and the cameras differ), ray caster priority (higher first), render order priority, sorting
// layer, sorting order (higher first), depth (higher first, within one ray caster), distance
// (nearer first), insertion index.

#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/ui/PointerEventData.h"
#include "kelvo/ui/RaycastResult.h"

namespace kelvo::ui {

class BaseRaycaster;

class EventSystem final : public Component {
  KELVO_COMPONENT(EventSystem, Component)

  EventSystem() = default;

  /// The current engine's current event system, or nullptr when none is enabled.
  static EventSystem* Current();

  /// Pixels a pointer must move from its press before a drag begins (default 10).
  int PixelDragThreshold() const { return pixelDragThreshold_; }
  void SetPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels < 0 ? 0 : pixels; }
  /// Asks every active ray caster about the pointer and sorts the hits into `results`.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  /// Whether the pointer with this id is over an object that a ray caster reported.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  /// The sort order of hits: true when `a` comes before `b`.
  static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterTypes();
  int pixelDragThreshold_ = 10;
  // RaycastAll's list of ray casters, kept so that a press allocates nothing.
  mutable std::vector<Ref<BaseRaycaster>> casters_;
  mutable bool casting_ = false;
};

}  // namespace kelvo::ui

/*
 * Collects pointer hits from the registered ray casters and sorts them so that the front entry is
 * the topmost one. Enabling and disabling are reported to the UISystem, which supplies the current
 * event system. The pointer query reads the data kept by the UISystem's input.
 */
#include "kelvo/ui/EventSystem.h"

#include <algorithm>

#include "kelvo/ui/BaseRaycaster.h"
#include "kelvo/ui/UISystem.h"

namespace kelvo::ui {

EventSystem* EventSystem::Current() {
  UISystem* ui = UISystem::Current();
  return ui ? ui->CurrentEventSystem() : nullptr;
}

void EventSystem::OnEnable() {
  if (UISystem* ui = UISystem::Current())
    ui->EventSystemEnabled(this);
}

void EventSystem::OnDisable() {
  if (UISystem* ui = UISystem::Current())
    ui->EventSystemDisabled(this);
}

// Returns true when a goes in front of b. Hits of two different live ray casters are first
// compared by camera depth, priority and render order; the properties of the hits themselves
// decide what is left.
bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
  const BaseRaycaster* ma = a.module.Get();
  const BaseRaycaster* mb = b.module.Get();
  if (ma != mb && ma && mb) {
    const render::Camera* ca = ma->EventCamera();
    const render::Camera* cb = mb->EventCamera();
    if (ca && cb && ca != cb && ca->Depth() != cb->Depth())
      return ca->Depth() > cb->Depth();
    if (ma->Priority() != mb->Priority())
      return ma->Priority() > mb->Priority();
    if (ma->RenderOrderPriority() != mb->RenderOrderPriority()) {
      return ma->RenderOrderPriority() > mb->RenderOrderPriority();
    }
  }
  if (a.sortingLayer != b.sortingLayer)
    return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder)
    return a.sortingOrder > b.sortingOrder;
  // Depth is counted separately by each ray caster, so it means nothing between two of them.
  if (ma == mb && a.depth != b.depth)
    return a.depth > b.depth;
  if (a.distance != b.distance)
    return a.distance < b.distance;
  // The index is the position at which the hit was added, so full ties keep the order of casting.
  return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
  results.clear();
  UISystem* ui = UISystem::Current();
  if (!ui)
    return;
  // Handles taken first: a ray caster may create or destroy ray casters while it runs. The list
  // is kept between calls (a call made from inside a ray caster takes a list of its own).
  std::vector<Ref<BaseRaycaster>> nested;
  std::vector<Ref<BaseRaycaster>>& refs = casting_ ? nested : casters_;
  // Only the outermost call may clear the flag and the kept list; a nested call doing so would
  // empty the list the outer loop is still walking.
  const bool outer = !casting_;
  casting_ = true;
  refs.assign(ui->Raycasters().begin(), ui->Raycasters().end());
  for (const Ref<BaseRaycaster>& r : refs) {
    // The handle gives null if an earlier ray caster in this loop destroyed this one.
    BaseRaycaster* caster = r.Get();
    if (!caster || !caster->IsActiveAndEnabled() || caster->IsDestroying())
      continue;
    caster->Raycast(eventData, results);
  }
  if (outer) {
    casting_ = false;
    casters_.clear();
  }
  // A single hit needs no sort (and no sort buffer).
  if (results.size() > 1)
    std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  UISystem* ui = UISystem::Current();
  const PointerEventData* d = ui ? ui->Input().GetPointerData(pointerId) : nullptr;
  // An unknown pointer id, or an entered object that has since been destroyed, gives false.
  return d && d->pointerEnter.IsAlive();
}

}  // namespace kelvo::ui

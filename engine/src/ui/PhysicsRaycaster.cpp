/*
 * Turns physics hits along the pointer's ray into ray-cast results, using the camera on the same
 * object. Without an active camera or a current physics world it adds nothing. The hit buffer is a
 * member, so it is reused between calls.
 */
#include "kelvo/ui/PhysicsRaycaster.h"

#include <algorithm>

#include "kelvo/core/Application.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/physics/Collider.h"
#include "kelvo/physics/PhysicsWorld.h"

namespace kelvo::ui {

render::Camera* PhysicsRaycaster::EventCamera() const {
  return HasGameObject() ? gameObject().GetComponent<render::Camera>() : nullptr;
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
  const render::Camera* camera = EventCamera();
  physics::PhysicsWorld* world = physics::PhysicsWorld::Current();
  if (!camera || !camera->IsActiveAndEnabled() || !world)
    return;
  const Vector2 pos = eventData.position;
  if (pos.x < 0.f || pos.y < 0.f || pos.x >= static_cast<float>(camera->PixelWidth()) ||
      pos.y >= static_cast<float>(camera->PixelHeight())) {
    return;
  }
  const render::Ray ray = camera->ScreenPointToRay(pos);
  // Up to the far clip plane along this ray (it leaves the camera at an angle).
  const float along = glm::dot(ray.direction, camera->transform().Forward());
  // This also keeps the division below from meeting zero or a negative value.
  if (along <= 0.f)
    return;
  // A slanted ray needs more length to cover the same depth: planes at 1 and 101 with along = 0.5
  // give 200.
  const float maxDistance = (camera->FarClipPlane() - camera->NearClipPlane()) / along;
  int n = world->RaycastAll(ray.origin, ray.direction, hits_, maxDistance, eventMask_);
  // Zero or less means no limit. The cut comes after the query, so it keeps the first entries in
  // the order the world returned them.
  if (maxRayIntersections_ > 0)
    n = std::min(n, maxRayIntersections_);
  for (int i = 0; i < n; ++i) {
    const physics::RaycastHit& hit = hits_[static_cast<std::size_t>(i)];
    if (!hit.collider)
      continue;
    RaycastResult r;
    r.gameObject = &hit.collider->gameObject();
    r.module = this;
    r.distance = hit.distance;
    // Counted from the results, not from i, so skipped hits leave no gaps.
    r.index = static_cast<float>(results.size());
    r.worldPosition = hit.point;
    r.worldNormal = hit.normal;
    r.screenPosition = pos;
    results.push_back(r);
  }
}

}  // namespace kelvo::ui

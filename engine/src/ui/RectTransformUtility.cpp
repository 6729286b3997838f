/*
 * Converts between screen points and positions on a rect's plane. A screen point becomes a ray,
 * the ray is cut with the plane, and the world hit is taken into the rect's local space, where
 * containment is a plain bounds test. Each step returns false if the one before it fails, leaving
 * the output argument unwritten. A null camera means that screen coordinates are used directly as
 * world x and y.
 */
#include "kelvo/ui/RectTransformUtility.h"

#include <cmath>

#include "kelvo/ui/RectTransform.h"

namespace kelvo::ui {

namespace {
constexpr float kOverlayRayStart = -100000.f;
}

render::Ray RectTransformUtility::ScreenPointToRay(const render::Camera* camera,
                                                   const Vector2& screenPoint) {
  if (camera)
    return camera->ScreenPointToRay(screenPoint);
  // Starts far down the z axis and points along +z, so rects at greater z than the start lie ahead
  // of it.
  return {{screenPoint.x, screenPoint.y, kOverlayRayStart}, {0.f, 0.f, 1.f}};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const render::Camera* camera,
                                                              Vector3& worldPoint) {
  const render::Ray ray = ScreenPointToRay(camera, screenPoint);
  const Vector3 normal = rect.Rotation() * Vector3{0.f, 0.f, -1.f};
  const float denom = glm::dot(ray.direction, normal);
  if (std::fabs(denom) < 1e-6f)
    return false;  // edge-on (cosine of the angle)
  // Distance along the ray to the plane. For an unrotated rect at z 0 and the overlay ray, both
  // dot products are negative, -100000 and -1, so t is 100000. Reversing the normal flips both
  // signs, so a rect seen from behind is hit as well.
  const float t = glm::dot(rect.Position() - ray.origin, normal) / denom;
  // A negative t puts the plane behind the ray's origin.
  if (t < 0.f)
    return false;
  worldPoint = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const render::Camera* camera,
                                                              Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
    return false;
  localPoint = Vector2(rect.InverseTransformPoint(world));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vector2& screenPoint,
                                                        const render::Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local))
    return false;
  const render::Rect r = rect.GetRect();
  // Both points are relative to the pivot, and the edges count as inside.
  return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const render::Camera* camera,
                                                 const Vector3& worldPoint) {
  if (!camera)
    return Vector2(worldPoint);
  return Vector2(camera->WorldToScreenPoint(worldPoint));
}

}  // namespace kelvo::ui

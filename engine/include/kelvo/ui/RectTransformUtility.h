#pragma once
// Conversions between screen pixels (origin bottom-left) and rectangles. `camera` nullptr means
// a screen-space overlay canvas: world coordinates are pixels and the ray runs along +z.

#include "kelvo/core/Math.h"
#include "kelvo/render/Camera.h"

namespace kelvo::ui {

class RectTransform;

class RectTransformUtility {
 public:
  /// The ray through a screen point: the camera's, or along +z from (x, y, −100000) without one.
  static render::Ray ScreenPointToRay(const render::Camera* camera, const Vector2& screenPoint);
  /// Casts the screen ray onto the rectangle's plane; `localPoint` is the hit in the
  /// rectangle's local space. False when the ray is parallel to the plane or points away.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                 const Vector2& screenPoint,
                                                 const render::Camera* camera, Vector2& localPoint);
  /// As above, the hit in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                 const Vector2& screenPoint,
                                                 const render::Camera* camera, Vector3& worldPoint);
  /// Whether the screen point falls inside the rectangle (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                           const render::Camera* camera);
  /// A world point in pixels: the camera's projection, or (x, y) itself without a camera.
  static Vector2 WorldToScreenPoint(const render::Camera* camera, const Vector3& worldPoint);
};

}  // namespace kelvo::ui

#pragma once
// View-volume test for bounding spheres, shared by the world renderers.

#include <cmath>

#include "kelvo/render/Camera.h"

namespace kelvo::render::detail {

/// Camera-space centre `c` and radius `r`: false when the sphere lies wholly outside the view.
inline bool SphereVisible(const Camera& camera, const Vector3& c, float r) {
  if (c.z + r < camera.NearClipPlane() || c.z - r > camera.FarClipPlane())
    return false;
  const float tanV = camera.TanHalfFov();
  const float tanH = tanV * camera.Aspect();
  const float nh = std::sqrt(1.f + tanH * tanH);
  const float nv = std::sqrt(1.f + tanV * tanV);
  if ((std::fabs(c.x) - c.z * tanH) / nh > r)
    return false;
  if ((std::fabs(c.y) - c.z * tanV) / nv > r)
    return false;
  return true;
}

}  // namespace kelvo::render::detail

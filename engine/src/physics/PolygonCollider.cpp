/*
 * Builds the convex prisms that stand for a 2D outline. The setters store their input, mark the
 * cached pieces stale and call ShapeChanged; the next LocalPrisms call rebuilds them and later
 * calls reuse the result.
 */
#include "kelvo/physics/PolygonCollider.h"

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "physics/Outline.h"

namespace kelvo::physics {

void PolygonCollider::SetPoints(const std::vector<Vector2>& points) {
  points_ = points;
  stale_ = true;
  ShapeChanged();
}

void PolygonCollider::SetConvex(bool convex) {
  if (convex_ == convex)
    return;
  convex_ = convex;
  stale_ = true;
  ShapeChanged();
}

const std::vector<LocalPrism>& PolygonCollider::LocalPrisms() const {
  if (!stale_)
    return prisms_;
  // Cleared before the early return below, so an outline without area is warned about once per
  // change and not on each call.
  stale_ = false;
  prisms_.clear();
  auto add = [this](std::vector<Vector2> outline) {
    prisms_.push_back(LocalPrism{std::move(outline), -0.5f, 0.5f});
  };
  const std::vector<Vector2> clean = detail::CleanOutline(points_);
  if (clean.empty()) {
    if (!points_.empty()) {
      Log::Warning("PolygonCollider on \"" + (HasGameObject() ? gameObject().Name() : Name()) +
                   "\": the outline encloses no area");
    }
    return prisms_;
  }
  if (convex_) {
    add(detail::ConvexHull(clean));
  } else if (detail::IsConvex(clean)) {
    // An outline that is already convex stays one prism instead of several triangles.
    add(clean);
  } else {
    for (auto& triangle : detail::Triangulate(clean))
      add(std::move(triangle));
  }
  return prisms_;
}

}  // namespace kelvo::physics

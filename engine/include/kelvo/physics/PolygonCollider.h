#pragma once
// A polygon prism: a 2D outline in local xy (either winding, possibly concave) extruded exactly
// one unit along local z, centred on z = 0, so the transform's z scale sets the thickness.
// With `convex` set the shape is the outline's convex hull; otherwise a concave outline is cut
// into triangular prisms by ear clipping. An outline with no area gives no volume (and a warning).

#include "kelvo/physics/Collider.h"

namespace kelvo::physics {

class PolygonCollider : public Collider {
  KELVO_COMPONENT(PolygonCollider, Collider)

  PolygonCollider() = default;

  const std::vector<Vector2>& Points() const { return points_; }
  void SetPoints(const std::vector<Vector2>& points);
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);

  const std::vector<LocalPrism>& LocalPrisms() const override;

 private:
  std::vector<Vector2> points_;
  bool convex_ = false;
  mutable bool stale_ = true;
  mutable std::vector<LocalPrism> prisms_;
};

}  // namespace kelvo::physics

/*
 * Represents a box as one local-space prism, a rectangle in x and y spanning zMin to zMax. Both
 * setters rebuild it and announce the change.
 */
#include "kelvo/physics/BoxCollider.h"

#include <cmath>

namespace kelvo::physics {

BoxCollider::BoxCollider() {
  Rebuild();
}

void BoxCollider::SetSize(const Vector3& size) {
  size_ = glm::abs(size);
  Rebuild();
}

void BoxCollider::SetCenter(const Vector3& center) {
  center_ = center;
  Rebuild();
}

void BoxCollider::Rebuild() {
  prisms_.clear();
  const Vector3 h = size_ * 0.5f;
  // A NaN or infinity in any term carries into the sum; such a box is left without a prism.
  if (!std::isfinite(h.x + h.y + h.z + center_.x + center_.y + center_.z)) {
    ShapeChanged();
    return;
  }
  LocalPrism p;
  p.outline = {{center_.x - h.x, center_.y - h.y},
               {center_.x + h.x, center_.y - h.y},
               {center_.x + h.x, center_.y + h.y},
               {center_.x - h.x, center_.y + h.y}};
  p.zMin = center_.z - h.z;
  p.zMax = center_.z + h.z;
  prisms_.push_back(std::move(p));
  ShapeChanged();
}

}  // namespace kelvo::physics

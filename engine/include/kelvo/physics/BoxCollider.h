#pragma once
// A box in the object's local frame: `size` (full extents) around `center`.

#include "kelvo/physics/Collider.h"

namespace kelvo::physics {

class BoxCollider : public Collider {
  KELVO_COMPONENT(BoxCollider, Collider)

  BoxCollider();

  /// Full extents in local units; negative components are taken as their magnitude.
  const Vector3& Size() const { return size_; }
  void SetSize(const Vector3& size);
  /// Centre in local units.
  const Vector3& Center() const { return center_; }
  void SetCenter(const Vector3& center);

  const std::vector<LocalPrism>& LocalPrisms() const override { return prisms_; }

 private:
  void Rebuild();

  Vector3 size_{1.f};
  Vector3 center_{0.f};
  std::vector<LocalPrism> prisms_;
};

}  // namespace kelvo::physics

#pragma once
// A shaped piece drawn by a mesh, lying between and under the tapes. Its overlap detector (a
// trigger volume half a unit in front of it) collects what lies over it during the level's single
// manual physics step. When the last stickable over it is removed it falls off the board with a
// spin and is hidden two seconds later.

#include "game/board/OverlapDetector.h"
#include "game/board/Stickable.h"
#include "kelvo/physics/PolygonCollider.h"
#include "kelvo/physics/Rigidbody.h"
#include "kelvo/render/MeshRenderer.h"

namespace Pellora {

class Picture : public Stickable {
  KELVO_COMPONENT(Picture, Stickable)

  /// Set when the picture starts to fall.
  bool Removed() const override { return removed; }
  /// Order, then the body is put to sleep.
  void Initialize(int order) override;
  /// Order, sorting order and the depth placement of the collider and the detector.
  void InitializeOrder(int order) override;
  /// Links every stickable whose collider the detector reported; deactivates the detector.
  void SetOverStickables(std::vector<kelvo::physics::Collider*>& found) override;
  /// Drops `stickable`; falls once nothing left over it stays on the board.
  void OnOverStickableRemoved(Stickable& stickable) override;
  /// After the detection step: kinematic body, solid collider with its exact (concave) shape.
  void DisableConvex();

  static void RegisterType();

  // Authored.
  kelvo::Ref<kelvo::render::MeshRenderer> meshRenderer;
  kelvo::Ref<kelvo::physics::PolygonCollider> meshCollider;
  kelvo::Ref<OverlapDetector> overlapDetector;
  kelvo::Ref<kelvo::physics::Rigidbody> rigidbody;

 private:
  void Remove();

  bool removed = false;
};

}  // namespace Pellora

#pragma once
// Fills the MeshFilter on its object with a flat, single-coloured polygon in local xy (either
// winding, possibly concave; cut into triangles by ear clipping), and hands the same outline to
// the polygon colliders it lists, so a picture piece is authored once: its outline and colour.
// It runs at Awake, before the level that holds the piece builds its cover graph.

#include <memory>
#include <vector>

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/physics/PolygonCollider.h"
#include "kelvo/render/Mesh.h"

namespace Pellora {

class PolygonMesh : public kelvo::Component {
  KELVO_COMPONENT(PolygonMesh, kelvo::Component)

  /// Builds the mesh and sets the colliders' outline from `outline` and `color`.
  void Apply();

  /// A triangle list (three indices each) covering a simple polygon; empty when it encloses no
  /// area. Counter-clockwise and clockwise outlines both work.
  static std::vector<int> Triangulate(const std::vector<kelvo::Vector2>& outline);
  /// A mesh of the outline in the z = 0 plane, every vertex coloured `color`.
  static std::shared_ptr<kelvo::render::Mesh> BuildMesh(const std::vector<kelvo::Vector2>& outline,
                                                        const kelvo::Color& color);

  static void RegisterType();

  // Authored.
  std::vector<kelvo::Vector2> outline;
  kelvo::Color color = kelvo::Color::White();
  std::vector<kelvo::Ref<kelvo::physics::PolygonCollider>> colliders;

 protected:
  void Awake() override;
};

}  // namespace Pellora

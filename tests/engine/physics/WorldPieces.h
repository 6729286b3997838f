#pragma once
// The world's pieces of a collider, for tests of the narrow phase: its prisms placed by its
// object's transform, as the physics world builds them.

#include <vector>

#include "kelvo/core/GameObject.h"
#include "kelvo/physics/Collider.h"
#include "physics/ConvexPiece.h"

namespace kelvo::physics::test {

inline std::vector<detail::ConvexPiece> WorldPieces(const Collider& c) {
  std::vector<detail::ConvexPiece> pieces;
  const Matrix4& m = c.gameObject().transform().LocalToWorldMatrix();
  for (const LocalPrism& p : c.LocalPrisms()) {
    detail::ConvexPiece piece;
    piece.Build(p.outline.data(), int(p.outline.size()), p.zMin, p.zMax, m);
    if (piece.Valid())
      pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace kelvo::physics::test

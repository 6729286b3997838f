#pragma once
// The triangles a graphic draws, in the graphic's local units (its pivot at the origin).
// Texture coordinates have (0, 0) at the bottom-left of the texture.

#include <cstdint>
#include <vector>

#include "kelvo/core/Math.h"

namespace kelvo::ui {

struct UIVertex {
  Vector3 position{0.f};
  Color color = Color::White();
  Vector2 uv{0.f};
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  /// Adds a quad with corners in order bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br) {
    const auto n = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {bl, tl, tr, br});
    indices.insert(indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
  }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
  }
};

}  // namespace kelvo::ui

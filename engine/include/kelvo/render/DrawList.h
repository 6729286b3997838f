#pragma once
// The backend-neutral result of a render frame: textured, vertex-coloured triangles in
// render-target pixels, already sorted back to front. Backends draw the commands in order.

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/render/Texture.h"

namespace kelvo::render {

struct DrawVertex {
  Vector2 position;  // render-target pixels, origin at the top-left (as backends draw)
  Color32 color;
  Vector2 uv;
};

struct DrawCommand {
  const Texture* texture = nullptr;  // nullptr: untextured (vertex colour only)
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct DrawList {
  int width = 0;   // render-target size in pixels
  int height = 0;
  Color clearColor{0.f, 0.f, 0.f, 1.f};
  std::vector<DrawVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawCommand> commands;

  /// Empties the list, keeping its storage (no allocation in steady state).
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

}  // namespace kelvo::render

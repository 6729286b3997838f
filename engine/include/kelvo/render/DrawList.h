#pragma once
// The backend-neutral result of a render frame: textured, vertex-coloured triangles in
// render-target pixels, already sorted back to front. Backends draw the commands in order.
//
// The first `sceneCommandCount` commands are the world pass, in pixels of the scene target
// (sceneWidth × sceneHeight: the screen size times the render scale); a backend draws them
// there and scales that target up to the screen before drawing the remaining (overlay)
// commands in screen pixels. With a render scale of 1 both sizes are equal.

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/render/Texture.h"

namespace kelvo::render {

/// Laid out as SDL_Vertex, so a list can be handed to SDL_RenderGeometry as it is.
struct DrawVertex {
  Vector2 position;  // target pixels, origin at the top-left (as backends draw)
  Color32 color;
  Vector2 uv;  // (0, 0) the texture's top-left pixel row, (1, 1) its bottom-right
};

/// Triangles indices[firstIndex, firstIndex + indexCount) over the vertices
/// [firstVertex, firstVertex + vertexCount); indices count from firstVertex.
struct DrawCommand {
  const Texture* texture = nullptr;  // nullptr: untextured (vertex colour only)
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct DrawList {
  int width = 0;  // screen (render-target) size in pixels
  int height = 0;
  int sceneWidth = 0;  // world-pass target size in pixels
  int sceneHeight = 0;
  std::uint32_t sceneCommandCount = 0;
  Color clearColor{0.f, 0.f, 0.f, 1.f};
  std::vector<DrawVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawCommand> commands;

  /// Empties the list, keeping its storage (no allocation in steady state).
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    sceneCommandCount = 0;
  }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  /// The vertex that indices[i] names (a search over the commands; for tests and tools).
  const DrawVertex& IndexedVertex(std::size_t i) const {
    for (const DrawCommand& c : commands) {
      if (i >= c.firstIndex && i < c.firstIndex + c.indexCount)
        return vertices[c.firstVertex + indices[i]];
    }
    return vertices.at(indices.at(i));
  }
};

}  // namespace kelvo::render

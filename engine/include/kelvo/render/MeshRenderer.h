#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material: vertex
// colours × material colour, the material's texture.
//
// Keeps the mesh's world-space vertices and what the draw list made of them: a renderer whose
// placement, mesh and colour are as in the last frame queues its vertices again without
// transforming them, and the frame copies its triangles (see DrawCache.h).

#include <memory>
#include <vector>

#include "kelvo/render/DrawCache.h"
#include "kelvo/render/Mesh.h"
#include "kelvo/render/WorldRenderer.h"

namespace kelvo {
class Scene;
}

namespace kelvo::render {

class MeshFilter;

class MeshRenderer : public WorldRenderer {
  KELVO_COMPONENT(MeshRenderer, WorldRenderer)

  /// The material colour (instance if one was made, else shared; white without a material).
  Color GetColor() const;
  /// Sets the colour of this renderer's own material instance (cloned on first use).
  void SetColor(const Color& c);

  void Submit(RenderQueue& queue, const Camera& camera) override;

 private:
  // What the queued vertices were last made from, how they were culled, and from the second
  // frame alike on, the world-space vertices themselves. A copy of the renderer starts without
  // them.
  struct WorldMesh {
    WorldMesh() = default;
    WorldMesh(const WorldMesh&) {}
    WorldMesh& operator=(const WorldMesh&) {
      mesh.reset();
      kept = false;
      viewStamp = 0;
      return *this;
    }
    bool MadeFrom(const std::shared_ptr<Mesh>& m, const Matrix4& world, const Color& tint) const;

    // Weak, so that the cache neither keeps a mesh alive nor mistakes a new one at the same
    // address for it.
    std::weak_ptr<const Mesh> mesh;
    const Mesh* meshAddress = nullptr;
    std::uint64_t meshVersion = 0;
    Matrix4 world{0.f};
    Color tint;
    bool kept = false;
    // Culling as of the view with RenderQueue::ViewStamp viewStamp (0: none).
    std::uint64_t viewStamp = 0;
    bool visible = false;
    float depth = 0.f;
    std::vector<RenderVertex> vertices;
    std::vector<std::uint32_t> indices;
  };

  // The MeshFilter GetComponent found, good while the scene's structure is as it was then
  // (adding or destroying a component changes it). A copy looks again.
  struct FilterLookup {
    FilterLookup() = default;
    FilterLookup(const FilterLookup&) {}
    FilterLookup& operator=(const FilterLookup&) {
      scene = nullptr;
      return *this;
    }
    const MeshFilter* filter = nullptr;
    const Scene* scene = nullptr;
    std::uint64_t structureVersion = 0;
  };

  FilterLookup filterLookup_;
  WorldMesh worldMesh_;
  DrawCache drawCache_;
};

}  // namespace kelvo::render

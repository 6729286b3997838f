#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material: vertex
// colours × material colour, the material's texture.

#include "kelvo/render/WorldRenderer.h"

namespace kelvo::render {

class MeshRenderer : public WorldRenderer {
  KELVO_COMPONENT(MeshRenderer, WorldRenderer)

  /// The material colour (instance if one was made, else shared; white without a material).
  Color GetColor() const;
  /// Sets the colour of this renderer's own material instance (cloned on first use).
  void SetColor(const Color& c);

  void Submit(RenderQueue& queue, const Camera& camera) override;
};

}  // namespace kelvo::render

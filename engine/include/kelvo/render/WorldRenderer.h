#pragma once
// Base of components that draw into the world pass (mesh, sprite and particle renderers). The
// Renderer collects the enabled ones on active objects every frame, in scene-tree order, and
// calls Submit with the frame's camera.

#include <memory>

#include "kelvo/core/Component.h"
#include "kelvo/render/Material.h"
#include "kelvo/render/RenderQueue.h"

namespace kelvo::render {

class Camera;

class WorldRenderer : public Component {
  KELVO_ABSTRACT_COMPONENT(WorldRenderer, Component)

  WorldRenderer() { AddKind(kWorldRendererKind); }
  WorldRenderer(const WorldRenderer& other);

  /// Higher draws later (on top) among world items.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  /// The material shared with other renderers (may be null: white, untextured).
  const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial_; }
  /// Shares `material`; drops this renderer's own instance.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  /// This renderer's own material: a clone of the shared one, made on first use (a plain white
  /// material when there is none); later calls return the same instance.
  Material& MaterialInstance();
  bool HasMaterialInstance() const { return ownsMaterial_; }

  /// Adds this renderer's geometry for the frame; `camera` is the frame's camera.
  virtual void Submit(RenderQueue& queue, const Camera& camera) = 0;

 protected:
  /// The material to draw with (instance or shared), or nullptr.
  const Material* DrawMaterial() const { return sharedMaterial_.get(); }

 private:
  friend void RegisterTypes();
  int sortingOrder_ = 0;
  std::shared_ptr<Material> sharedMaterial_;
  bool ownsMaterial_ = false;
};

}  // namespace kelvo::render

/*
 * Manages which material a renderer draws with: one shared with others, or a private clone made on
 * the first request for an instance.
 */
#include "kelvo/render/WorldRenderer.h"

namespace kelvo::render {

WorldRenderer::WorldRenderer(const WorldRenderer& other)
    : Component(other),
      sortingOrder_(other.sortingOrder_),
      // A copied object shares the material; an own instance is cloned again for the copy.
      sharedMaterial_(other.ownsMaterial_ && other.sharedMaterial_ ? other.sharedMaterial_->Clone()
                                                                   : other.sharedMaterial_),
      ownsMaterial_(other.ownsMaterial_) {}

void WorldRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  sharedMaterial_ = std::move(material);
  ownsMaterial_ = false;
}

// Clones only while the material is still shared, so repeated calls return the same instance and
// edits do not reach other renderers. SetSharedMaterial clears the flag, and the next call clones
// again.
Material& WorldRenderer::MaterialInstance() {
  if (!ownsMaterial_) {
    sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone()
                                      : std::make_shared<Material>("Default (Instance)");
    ownsMaterial_ = true;
  }
  return *sharedMaterial_;
}

}  // namespace kelvo::render

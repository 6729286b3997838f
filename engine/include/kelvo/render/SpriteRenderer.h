#pragma once
// Draws a sprite as a quad in the object's local xy plane, sized by the sprite's pixels per
// unit around its pivot, tinted by the renderer's colour (× the material's, when one is set).

#include <memory>

#include "kelvo/render/DrawCache.h"
#include "kelvo/render/Sprite.h"
#include "kelvo/render/WorldRenderer.h"

namespace kelvo::render {

class SpriteRenderer : public WorldRenderer {
  KELVO_COMPONENT(SpriteRenderer, WorldRenderer)

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  void Submit(RenderQueue& queue, const Camera& camera) override;

 private:
  friend void RegisterTypes();
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  // The quad last queued, and what the draw list made of it (neither copied).
  struct Quad {
    Vector3 corners[4];
    Rect uv;
    Color32 color;
  };
  Quad queued_;
  DrawCache drawCache_;
};

}  // namespace kelvo::render

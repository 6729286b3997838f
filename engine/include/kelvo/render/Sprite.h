#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit density. Loaded from a
// PNG, or drawn in code (plain, rounded rectangle, circle: white shapes, tinted by the renderer
// or image colour).

#include <memory>
#include <string>

#include "kelvo/core/Math.h"
#include "kelvo/render/RenderQueue.h"
#include "kelvo/render/Texture.h"

namespace kelvo::render {

class Sprite {
 public:
  /// `rect` in texture pixels from the bottom-left; `pivot` normalised in the rect
  /// ((0.5, 0.5) the centre); `border` (left, bottom, right, top) in pixels for sliced drawing.
  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = 100.f, Vector4 border = Vector4{0.f});

  /// The whole texture as one sprite (centre pivot); nullptr for a null texture.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                             float pixelsPerUnit = 100.f);
  /// A PNG file as one sprite; nullptr (logged) when it cannot be read.
  [[nodiscard]] static std::shared_ptr<Sprite> Load(const std::string& path,
                                                    float pixelsPerUnit = 100.f);
  /// A white rectangle of width × height pixels.
  static std::shared_ptr<Sprite> Plain(int width, int height, float pixelsPerUnit = 100.f);
  /// A white rectangle with corners rounded by `radius` pixels (anti-aliased edge); its
  /// border is the radius, so it can be drawn sliced at any size.
  static std::shared_ptr<Sprite> RoundedRect(int width, int height, float radius,
                                             float pixelsPerUnit = 100.f);
  /// A white disc of `diameter` pixels (anti-aliased edge).
  static std::shared_ptr<Sprite> Circle(int diameter, float pixelsPerUnit = 100.f);

  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  const Rect& TextureRect() const { return rect_; }
  /// Normalised pivot in the rect.
  const Vector2& Pivot() const { return pivot_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  const Vector4& Border() const { return border_; }
  /// Size in world units (rect / pixels per unit).
  Vector2 Size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  /// The rect as texture coordinates ((0, 0) bottom-left of the texture).
  Rect UVRect() const;
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
  Vector4 border_;
  std::string name_;
};

}  // namespace kelvo::render

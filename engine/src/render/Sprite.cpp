/*
 * Makes sprites from given, loaded or generated textures and turns their pixel rectangle into
 * texture coordinates. The factories all end in FromTexture, which covers the whole texture and
 * puts the pivot in the middle. Generated shapes are white with the outline held in alpha alone,
 * so a tint colours them fully while their edges stay smooth.
 */
#include "kelvo/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "kelvo/render/TextureLoader.h"

namespace kelvo::render {
namespace {

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is `d`.
std::uint8_t Coverage(float d) {
  // An edge through the pixel's centre (d = 0) gives 128, half a pixel inside gives 255, and half
  // a pixel outside gives 0.
  return static_cast<std::uint8_t>(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255.f));
}

std::shared_ptr<Texture> Shape(int width, int height, float radius) {
  auto texture = std::make_shared<Texture>(width, height, Color32{255, 255, 255, 0});
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  // A radius above half the shorter side would make the shrunken rectangle negative in size.
  const float r = std::clamp(radius, 0.f, std::min(w, h) * 0.5f);
  std::vector<std::uint8_t>& px = texture->MutablePixels();
  for (int y = 0; y < texture->Height(); ++y) {
    for (int x = 0; x < texture->Width(); ++x) {
      // Distance to a rectangle shrunk by r, minus r: a rounded rectangle.
      const float qx = std::fabs(static_cast<float>(x) + 0.5f - w * 0.5f) - (w * 0.5f - r);
      const float qy = std::fabs(static_cast<float>(y) + 0.5f - h * 0.5f) - (h * 0.5f - r);
      const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
      // The first term is the distance outside the shrunken rectangle and the second the depth
      // inside it. For a circle of diameter 4, pixel (0, 0) has qx = qy = 1.5, so d is about 2.12
      // - 2 = 0.12 and its alpha is 97.
      const float d = outside + std::min(std::max(qx, qy), 0.f) - r;
      px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture->Width()) +
          static_cast<std::size_t>(x)) *
             4 +
         3] = Coverage(d);
    }
  }
  return texture;
}

}  // namespace

// A pixelsPerUnit that is zero, negative or NaN is replaced by 100.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
               Vector4 border)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  if (!texture)
    return nullptr;
  const Rect rect{0.f, 0.f, static_cast<float>(texture->Width()),
                  static_cast<float>(texture->Height())};
  // The texture is passed on as a copy, not moved, because its name is read on the next line.
  auto sprite = std::make_shared<Sprite>(texture, rect, Vector2{0.5f}, pixelsPerUnit);
  sprite->SetName(texture->Name());
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit) {
  return FromTexture(LoadTexture(path), pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Plain(int width, int height, float pixelsPerUnit) {
  auto texture = std::make_shared<Texture>(width, height);
  texture->SetName("Plain");
  return FromTexture(std::move(texture), pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::RoundedRect(int width, int height, float radius,
                                            float pixelsPerUnit) {
  auto texture = Shape(width, height, radius);
  texture->SetName("RoundedRect");
  auto sprite = FromTexture(texture, pixelsPerUnit);
  // Rounded up so that the border takes in the whole corner: a radius of 7.5 gives 8. The clamp is
  // the same as in Shape.
  const float border =
      std::ceil(std::clamp(radius, 0.f, static_cast<float>(std::min(width, height)) * 0.5f));
  sprite->border_ = Vector4{border};
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Circle(int diameter, float pixelsPerUnit) {
  auto texture = Shape(diameter, diameter, static_cast<float>(diameter) * 0.5f);
  texture->SetName("Circle");
  return FromTexture(std::move(texture), pixelsPerUnit);
}

// A 32 pixel wide rectangle at x = 64 in a 256 pixel wide texture gives x = 0.25 and width =
// 0.125. Without a texture the full unit square is returned.
Rect Sprite::UVRect() const {
  if (!texture_)
    return {0.f, 0.f, 1.f, 1.f};
  const float w = static_cast<float>(texture_->Width());
  const float h = static_cast<float>(texture_->Height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace kelvo::render

/*
 * Keeps an RGBA image in memory, four bytes per pixel, row after row, and counts SetPixel writes
 * in a version number.
 */
#include "kelvo/render/Texture.h"

#include <atomic>

namespace kelvo::render {
namespace {
// Atomic, so textures built on different threads still get distinct ids.
std::atomic<std::uint64_t> nextTextureId{1};
}  // namespace

// A size of zero or less becomes 1, so the pixel buffer is never empty.
Texture::Texture(int width, int height, Color32 fill)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4),
      id_(nextTextureId++) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return {};
  // Widened before multiplying so that large images do not overflow int. With width 10, pixel (3,
  // 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        4;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
  ++version_;
}

}  // namespace kelvo::render

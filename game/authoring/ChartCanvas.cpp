/*
 * Draws by blending single pixels into the target texture, with the drawing calls all ending in
 * Blend. Blend does the clipping and mixes over what is already there, so the order of calls
 * decides what lies on top.
 */
#include "game/authoring/ChartCanvas.h"

#include <algorithm>
#include <cmath>

#include "kelvo/render/TextRasterizer.h"

namespace Pellora::Authoring {

void ChartCanvas::Blend(int x, int y, kelvo::Color32 colour, float coverage) {
  if (x < 0 || y < 0 || x >= target.Width() || y >= target.Height() || coverage <= 0.f)
    return;
  // Coverage and the colour's alpha multiply: half coverage at alpha 128 gives about 0.25 of the
  // new colour. The pixel written is opaque.
  const float a = std::min(1.f, coverage) * static_cast<float>(colour.a) / 255.f;
  const kelvo::Color32 under = target.GetPixel(x, y);
  const auto mix = [a](std::uint8_t top, std::uint8_t bottom) {
    return static_cast<std::uint8_t>(std::lround(top * a + bottom * (1.f - a)));
  };
  target.SetPixel(x, y,
                  {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b), 255});
}

void ChartCanvas::Fill(int x0, int y0, int x1, int y1, kelvo::Color32 colour) {
  for (int y = std::max(0, y0); y < std::min(target.Height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(target.Width(), x1); ++x)
      Blend(x, y, colour, 1.f);
}

void ChartCanvas::Line(float x0, float y0, float x1, float y1, float thickness,
                       kelvo::Color32 colour) {
  // Coverage by distance to the segment, one pixel of soft edge.
  const float r = thickness * 0.5f;
  // The box is widened by the half thickness and a pixel, so the soft edge is not cut off.
  const int minX = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
  const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
  const int minY = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
  const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
  const float dx = x1 - x0, dy = y1 - y0;
  const float len2 = dx * dx + dy * dy;
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // The nearest point is held between the ends, which rounds the caps. A zero length gives t =
      // 0 instead of a division by zero, and Dot relies on this.
      const float t = len2 > 0.f ? std::clamp((px * dx + py * dy) / len2, 0.f, 1.f) : 0.f;
      const float d = std::hypot(px - t * dx, py - t * dy);
      // For thickness 4, coverage is 1 up to distance 1.5, 0.5 at 2 and 0 from 2.5; Blend caps
      // higher values and drops negative ones.
      Blend(x, y, colour, r + 0.5f - d);
    }
}

void ChartCanvas::Dot(float x, float y, float radius, kelvo::Color32 colour) {
  Line(x, y, x, y, radius * 2.f, colour);
}

void ChartCanvas::Text(const std::string& text, int x, int y, int pixelSize, kelvo::Color32 colour,
                       bool centred) {
  kelvo::render::TextRasterizer* raster = kelvo::render::TextRasterizer::Current();
  // Without a rasterizer the text is left out and the rest of the figure still draws.
  if (!raster || text.empty())
    return;
  kelvo::render::TextStyle style;
  style.pixelSize = pixelSize;
  const std::shared_ptr<kelvo::render::Texture> glyphs = raster->Rasterize(text, style);
  if (!glyphs)
    return;
  const int left = centred ? x - glyphs->Width() / 2 : x;
  for (int gy = 0; gy < glyphs->Height(); ++gy)
    for (int gx = 0; gx < glyphs->Width(); ++gx)
      Blend(left + gx, y + gy, colour, glyphs->GetPixel(gx, gy).a / 255.f);
}

}  // namespace Pellora::Authoring

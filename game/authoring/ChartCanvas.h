#pragma once
// Drawing on a texture for the level tools' figures: filled rectangles, thick lines, dots and
// text (the engine's text rasterizer, blended by its coverage). Points outside are clipped.

#include <string>

#include "kelvo/core/Math.h"
#include "kelvo/render/Texture.h"

namespace Pellora::Authoring {

class ChartCanvas {
 public:
  explicit ChartCanvas(kelvo::render::Texture& target) : target(target) {}

  /// Pixels x0 <= x < x1, y0 <= y < y1 (top row 0), blended by `colour`'s alpha.
  void Fill(int x0, int y0, int x1, int y1, kelvo::Color32 colour);
  /// A line `thickness` pixels wide.
  void Line(float x0, float y0, float x1, float y1, float thickness, kelvo::Color32 colour);
  void Dot(float x, float y, float radius, kelvo::Color32 colour);
  /// Text whose block has its top left (or, `centred`, its top centre) at (x, y).
  void Text(const std::string& text, int x, int y, int pixelSize, kelvo::Color32 colour,
            bool centred = false);

 private:
  void Blend(int x, int y, kelvo::Color32 colour, float coverage);

  kelvo::render::Texture& target;
};

}  // namespace Pellora::Authoring

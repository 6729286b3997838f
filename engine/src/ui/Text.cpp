/*
 * Draws a string as one textured quad. Setters mark the vertices dirty, and OnPopulateMesh
 * rasterizes the string at the canvas scale, then divides the texture size by that scale to get
 * back to local units. PreferredSize measures with the same style and scale, so its answer matches
 * the wrapping used for drawing.
 */
#include "kelvo/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "kelvo/render/TextRasterizer.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/RectTransform.h"

namespace kelvo::ui {

void Text::SetText(std::string text) {
  // Setting the same string again costs no rebuild.
  if (text_ == text)
    return;
  text_ = std::move(text);
  SetVerticesDirty();
}

void Text::SetFontSize(int size) {
  fontSize_ = size < 1 ? 1 : size;
  SetVerticesDirty();
}

void Text::SetAlignment(render::TextAnchor a) {
  alignment_ = a;
  SetVerticesDirty();
}

void Text::SetFontStyle(render::FontStyle s) {
  fontStyle_ = s;
  SetVerticesDirty();
}

void Text::SetLineSpacing(float s) {
  lineSpacing_ = s;
  SetVerticesDirty();
}

void Text::SetHorizontalOverflow(bool v) {
  horizontalOverflow_ = v;
  SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<const render::Font> font) {
  font_ = std::move(font);
  SetVerticesDirty();
}

float Text::PixelScale() const {
  const Canvas* canvas = GetCanvas();
  const float s = canvas ? canvas->ScaleFactor() : 1.f;
  // Callers divide by this value, so zero and negative factors fall back to 1.
  return s > 0.f ? s : 1.f;
}

render::TextStyle Text::Style(float scale, float boxWidth) const {
  render::TextStyle style;
  // Font size 14 at scale 1.5 gives 21 pixels; very small scales still give at least 1.
  style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
  style.fontStyle = fontStyle_;
  style.alignment = alignment_;
  style.lineSpacing = lineSpacing_;
  // Wrapping is measured in whole pixels, rounded down: a box 100.4 wide at scale 2 gives 200.
  // Horizontal overflow passes 0 instead.
  style.wrapWidth =
      horizontalOverflow_ ? 0 : std::max(0, static_cast<int>(std::floor(boxWidth * scale)));
  style.font = font_;
  return style;
}

Vector2 Text::PreferredSize() {
  render::TextRasterizer* raster = render::TextRasterizer::Current();
  const RectTransform* rect = GetRectTransform();
  if (!raster || text_.empty())
    return Vector2{0.f};
  const float scale = PixelScale();
  const render::TextMetrics m = raster->Measure(text_, Style(scale, rect ? rect->Size().x : 0.f));
  return Vector2{static_cast<float>(m.width), static_cast<float>(m.height)} / scale;
}

void Text::OnPopulateMesh(UIMesh& mesh) {
  const float scale = PixelScale();
  // The scale and the texture are reset before the early return, so empty text keeps no earlier
  // image.
  builtScale_ = scale;
  texture_.reset();
  const RectTransform* rect = GetRectTransform();
  render::TextRasterizer* raster = render::TextRasterizer::Current();
  if (!rect || !raster || text_.empty())
    return;
  const render::Rect box = rect->GetRect();
  texture_ = raster->Rasterize(text_, Style(scale, box.width));
  // A texture 300 pixels wide at scale 2 covers 150 local units.
  const Vector2 size =
      Vector2{static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())} /
      scale;
  const Vector2 p = render::AlignInBox(box, size, alignment_);
  const Color c = GetColor();
  // The corners run from minimum x and y up the left side, across, and down the right, with
  // texture coordinates following the same path.
  mesh.AddQuad({{p.x, p.y, 0.f}, c, {0.f, 0.f}}, {{p.x, p.y + size.y, 0.f}, c, {0.f, 1.f}},
               {{p.x + size.x, p.y + size.y, 0.f}, c, {1.f, 1.f}},
               {{p.x + size.x, p.y, 0.f}, c, {1.f, 0.f}});
}

}  // namespace kelvo::ui

/*
 * Generates the quads of an image in plain, partly filled or nine-sliced form. The setters store a
 * value and mark the vertices dirty; the geometry is made in OnPopulateMesh when the mesh is next
 * requested. Without a sprite there is no texture and the quad spans UVs from 0 to 1.
 */
#include "kelvo/ui/Image.h"

#include <algorithm>

#include "kelvo/ui/RectTransform.h"

namespace kelvo::ui {

void Image::SetSprite(std::shared_ptr<render::Sprite> sprite) {
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetImageType(ImageType t) {
  type_ = t;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
  fillMethod_ = m;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // The clamp keeps the filled part within the rectangle and the sprite's UVs.
  fillAmount_ = math::Clamp01(amount);
  SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
  // PopulateSliced divides by this value, so zero and negative input becomes 1.
  pixelsPerUnitMultiplier_ = m > 0.f ? m : 1.f;
  SetVerticesDirty();
}

const render::Texture* Image::MainTexture() const {
  return sprite_ ? sprite_->GetTexture().get() : nullptr;
}

void Image::SetNativeSize() {
  RectTransform* rect = GetRectTransform();
  if (!sprite_ || !rect)
    return;
  const render::Rect& r = sprite_->TextureRect();
  // The anchors are brought together first, so that the size delta is the size itself: one unit
  // per texture pixel.
  rect->SetAnchors(rect->AnchorMin(), rect->AnchorMin());
  rect->SetSizeDelta({r.width, r.height});
}

void Image::OnPopulateMesh(UIMesh& mesh) {
  const RectTransform* rect = GetRectTransform();
  if (!rect)
    return;
  // With a zero border only the centre cell would remain, so such a sprite takes the plain quad
  // below.
  if (type_ == ImageType::Sliced && sprite_ && sprite_->Border() != Vector4{0.f}) {
    PopulateSliced(mesh);
    return;
  }
  render::Rect r = rect->GetRect();
  render::Rect uv = sprite_ ? sprite_->UVRect() : render::Rect{0.f, 0.f, 1.f, 1.f};
  if (type_ == ImageType::Filled) {
    if (fillAmount_ <= 0.f)
      return;
    const float f = fillAmount_;
    if (fillMethod_ == FillMethod::Horizontal) {
      // Origin 1 fills from the far edge. With width 100 and amount 0.25 the start moves by 75 and
      // the width becomes 25; the start must move first because it needs the full width. The UVs
      // are cut by the same share, so the sprite is cropped and not squeezed.
      if (fillOrigin_ == 1) {
        r.x += r.width * (1.f - f);
        uv.x += uv.width * (1.f - f);
      }
      r.width *= f;
      uv.width *= f;
    } else {
      // Every method other than Horizontal fills vertically.
      if (fillOrigin_ == 1) {
        r.y += r.height * (1.f - f);
        uv.y += uv.height * (1.f - f);
      }
      r.height *= f;
      uv.height *= f;
    }
  }
  const Color c = GetColor();
  mesh.AddQuad({{r.x, r.y, 0.f}, c, {uv.x, uv.y}}, {{r.x, r.YMax(), 0.f}, c, {uv.x, uv.YMax()}},
               {{r.XMax(), r.YMax(), 0.f}, c, {uv.XMax(), uv.YMax()}},
               {{r.XMax(), r.y, 0.f}, c, {uv.XMax(), uv.y}});
}

// Needs both a sprite and a RectTransform, which OnPopulateMesh has checked before the call.
void Image::PopulateSliced(UIMesh& mesh) {
  const render::Rect r = GetRectTransform()->GetRect();
  const render::Rect& px = sprite_->TextureRect();
  const render::Rect uv = sprite_->UVRect();
  const Vector4 border = sprite_->Border();  // left, bottom, right, top, pixels
  // Border sizes in UI units, shrunk together when the rectangle is smaller than both.
  float left = border.x / pixelsPerUnitMultiplier_, right = border.z / pixelsPerUnitMultiplier_;
  float bottom = border.y / pixelsPerUnitMultiplier_, top = border.w / pixelsPerUnitMultiplier_;
  if (left + right > r.width && left + right > 0.f) {
    // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the centre column
    // vanishes.
    const float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0.f) {
    const float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  // Four cut positions per axis bound the three columns and three rows of cells.
  const float xs[4] = {r.x, r.x + left, r.XMax() - right, r.XMax()};
  const float ys[4] = {r.y, r.y + bottom, r.YMax() - top, r.YMax()};
  // The UV cuts use the border in texture pixels, not the shrunk one, so a squeezed corner still
  // shows its whole artwork. A border of 16 on a 64 pixel wide sprite cuts at a quarter of the UV
  // width.
  const float us[4] = {uv.x, uv.x + uv.width * border.x / px.width,
                       uv.XMax() - uv.width * border.z / px.width, uv.XMax()};
  const float vs[4] = {uv.y, uv.y + uv.height * border.y / px.height,
                       uv.YMax() - uv.height * border.w / px.height, uv.YMax()};
  const Color c = GetColor();
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Cells without area, such as those of a missing border, add no quad.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
        continue;
      mesh.AddQuad({{xs[i], ys[j], 0.f}, c, {us[i], vs[j]}},
                   {{xs[i], ys[j + 1], 0.f}, c, {us[i], vs[j + 1]}},
                   {{xs[i + 1], ys[j + 1], 0.f}, c, {us[i + 1], vs[j + 1]}},
                   {{xs[i + 1], ys[j], 0.f}, c, {us[i + 1], vs[j]}});
    }
  }
}

}  // namespace kelvo::ui

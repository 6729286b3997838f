/*
 * Draws a vertical three-colour gradient as two stacked quads that meet at half height. SetColors
 * stores the colours and marks the vertices dirty, which has the mesh rebuilt with them.
 */
#include "game/scene/GradientGraphic.h"

#include "kelvo/ui/RectTransform.h"

namespace Pellora {

void GradientGraphic::SetColors(const kelvo::Color& b, const kelvo::Color& m,
                                const kelvo::Color& t) {
  bottom = b;
  middle = m;
  top = t;
  SetVerticesDirty();
}

void GradientGraphic::OnPopulateMesh(kelvo::ui::UIMesh& mesh) {
  const kelvo::ui::RectTransform* rect = GetRectTransform();
  if (!rect)
    return;
  const kelvo::render::Rect r = rect->GetRect();
  const kelvo::Color tint = GetColor();
  // A rect with y = -100 and height 200 gives edges at -100, 0 and 100.
  const float ys[3] = {r.y, r.y + r.height * 0.5f, r.YMax()};
  const kelvo::Color cs[3] = {bottom * tint, middle * tint, top * tint};
  for (int band = 0; band < 2; ++band) {
    const float y0 = ys[band], y1 = ys[band + 1];
    const kelvo::Color c0 = cs[band], c1 = cs[band + 1];
    mesh.AddQuad({{r.x, y0, 0.f}, c0, {0.f, 0.f}}, {{r.x, y1, 0.f}, c1, {0.f, 1.f}},
                 {{r.XMax(), y1, 0.f}, c1, {1.f, 1.f}}, {{r.XMax(), y0, 0.f}, c0, {1.f, 0.f}});
  }
}

}  // namespace Pellora

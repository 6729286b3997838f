/*
 * Turns a string into one mesh: a background quad followed by a textured quad for each visible
 * byte. SetText stores the string and marks the mesh dirty, and OnPopulateMesh later passes the
 * rectangle to PopulateMesh, which does the layout. The texture coordinates assume the 16 × 16
 * cell grid that BuiltInFontTexture draws, so the two must change together. The texture has to be
 * assigned by the owner; nothing here falls back to the built-in one.
 */
#include "framework/hypercasual/debug/DebugText.h"

#include <algorithm>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Log.h"
#include "kelvo/render/Font.h"
#include "kelvo/render/TextRasterizer.h"
#include "kelvo/render/TextStyle.h"

#include "kelvo/ui/RectTransform.h"

namespace Orvik::HyperCasual {

void DebugText::SetText(std::string text) {
  // An unchanged string leaves the mesh alone, so a caller may set the text each frame without
  // forcing a rebuild.
  if (text == text_)
    return;
  text_ = std::move(text);
  SetVerticesDirty();
}

void DebugText::OnPopulateMesh(kelvo::ui::UIMesh& mesh) {
  kelvo::ui::RectTransform* rect = GetRectTransform();
  if (!rect) {
    mesh.Clear();
    return;
  }
  PopulateMesh(mesh, rect->Size(), rect->Pivot());
}

void DebugText::PopulateMesh(kelvo::ui::UIMesh& mesh, kelvo::Vector2 size,
                             kelvo::Vector2 pivot) const {
  using kelvo::ui::UIVertex;
  mesh.Clear();
  const float w = size.x;
  const float h = size.y;
  const float px = pivot.x;
  const float py = pivot.y;

  // The four corners share one texel, the middle of column 15, row 7: u = 15.5 / 16 and v = 1 -
  // 7.5 / 16. The quad is therefore one flat colour.
  const kelvo::Vector2 bgUv{kBackgroundU, kBackgroundV};
  // The extents assume a centred pivot: 300 × 160 with pivot 0.5 gives ±150 and ±80.
  const kelvo::Vector3 corners[4] = {{-px * w, py * h, 0.f},
                                     {px * w, py * h, 0.f},
                                     {px * w, -py * h, 0.f},
                                     {-px * w, -py * h, 0.f}};
  for (const kelvo::Vector3& c : corners)
    mesh.vertices.push_back(UIVertex{c, backGroundColor, bgUv});
  mesh.indices.insert(mesh.indices.end(), {0u, 1u, 2u, 2u, 3u, 0u});

  const float startX = -px * w + margin;
  float x = startX;
  float y = py * h - margin;
  const kelvo::Color color = GetColor();
  constexpr float kCell = 1.f / 16.f;
  // Read as unsigned, bytes from 128 up select rows 8 to 15 instead of turning negative. A
  // multi-byte UTF-8 character takes one cell per byte.
  for (unsigned char c : text_) {
    if (c == '\n') {
      x = startX;
      y -= lineHeight;
      continue;
    }
    if (c > ' ') {
      const float u = static_cast<float>(c & 15) / 16.f;
      // v is the cell's top edge, counted from the bottom. 'A' is 65, column 1 and row 4, so u =
      // 0.0625 and v runs from 0.75 down to 0.6875.
      const float v = 1.f - static_cast<float>((c >> 4) & 4095) / 16.f;
      // Taken before the four pushes, so it is the index of this glyph's first vertex; the
      // background makes it 4 for the first glyph.
      const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
      mesh.vertices.push_back(UIVertex{{x, y, 0.f}, color, {u, v}});
      mesh.vertices.push_back(UIVertex{{x + charWidth, y, 0.f}, color, {u + kCell, v}});
      mesh.vertices.push_back(
          UIVertex{{x + charWidth, y - 2.f * charWidth, 0.f}, color, {u + kCell, v - kCell}});
      mesh.vertices.push_back(UIVertex{{x, y - 2.f * charWidth, 0.f}, color, {u, v - kCell}});
      mesh.indices.insert(mesh.indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
    }
    // Spaces and control characters only advance. There is no wrapping, so a long line runs past
    // the background.
    x += charWidth + charSpace;
  }
}

// The static initialiser runs once and its result is kept, even when no rasteriser was ready, so
// the first call should come after the text rasteriser is set up.
std::shared_ptr<kelvo::render::Texture> DebugText::BuiltInFontTexture() {
  // 16 × 32-pixel cells, code c at column c % 16 and row c / 16 from the top, drawn once from a
  // monospaced system font (DejaVu Sans Mono) through the engine's text rasteriser.
  static std::shared_ptr<kelvo::render::Texture> texture = [] {
    constexpr int kCellW = 16;
    constexpr int kCellH = 32;
    auto t = std::make_shared<kelvo::render::Texture>(16 * kCellW, 16 * kCellH,
                                                      kelvo::Color32{255, 255, 255, 0});
    t->SetName("DebugText/BuiltInFont");
    // Cell of code 127 (column 15, row 7): solid, for the background quad.
    for (int y = 7 * kCellH; y < 8 * kCellH; ++y) {
      for (int x = 15 * kCellW; x < 16 * kCellW; ++x)
        t->SetPixel(x, y, {255, 255, 255, 255});
    }
    kelvo::render::TextRasterizer* raster = kelvo::render::TextRasterizer::Current();
    // The solid cell is already filled at this point, so the background still draws without
    // glyphs.
    if (!raster || !raster->Available()) {
      kelvo::Log::Warning("DebugText: no text rasteriser; the built-in font draws no glyphs");
      return t;
    }
    kelvo::render::TextStyle style;
    style.pixelSize = 26;
    style.font = kelvo::render::Font::FromFamilies({"DejaVu Sans Mono", "monospace"});
    for (int c = 33; c < 127; ++c) {
      const char glyph[2] = {static_cast<char>(c), 0};
      std::shared_ptr<kelvo::render::Texture> g = raster->Rasterize(glyph, style);
      if (!g || g->Width() <= 0 || g->Height() <= 0)
        continue;
      // Fit the glyph's box into its cell, keeping its proportions, centred.
      const float scale = std::min(1.f, std::min(static_cast<float>(kCellW) / g->Width(),
                                                 static_cast<float>(kCellH) / g->Height()));
      const int w = std::max(1, static_cast<int>(g->Width() * scale));
      const int h = std::max(1, static_cast<int>(g->Height() * scale));
      // Centres the box in its cell. A 12 × 30 'A' keeps scale 1 and lands at x 16 + 2 = 18, y 128
      // + 1 = 129.
      const int x0 = (c % 16) * kCellW + (kCellW - w) / 2;
      const int y0 = (c / 16) * kCellH + (kCellH - h) / 2;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const kelvo::Color32 p =
              g->GetPixel(std::min(g->Width() - 1, static_cast<int>(x / scale)),
                          std::min(g->Height() - 1, static_cast<int>(y / scale)));
          t->SetPixel(x0 + x, y0 + y, {255, 255, 255, p.a});
        }
      }
    }
    return t;
  }();
  return texture;
}

// The text is registered through its setter, so a value set by the registry also marks the mesh
// dirty.
void DebugText::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<DebugText>("DebugText")
      .Field("fontTexture", &DebugText::fontTexture)
      .Field("backGroundColor", &DebugText::backGroundColor)
      .Field("charWidth", &DebugText::charWidth)
      .Field("charSpace", &DebugText::charSpace)
      .Field("lineHeight", &DebugText::lineHeight)
      .Field("margin", &DebugText::margin)
      .Property("text", &DebugText::SetText);
}

}  // namespace Orvik::HyperCasual

#include "framework/hypercasual/debug/DebugText.h"

#include "kelvo/core/FieldCodec.h"

#include "kelvo/ui/RectTransform.h"

namespace Orvik::HyperCasual {

void DebugText::SetText(std::string text) {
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

  const kelvo::Vector2 bgUv{kBackgroundU, kBackgroundV};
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
  for (unsigned char c : text_) {
    if (c == '\n') {
      x = startX;
      y -= lineHeight;
      continue;
    }
    if (c > ' ') {
      const float u = static_cast<float>(c & 15) / 16.f;
      const float v = 1.f - static_cast<float>((c >> 4) & 4095) / 16.f;
      const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
      mesh.vertices.push_back(UIVertex{{x, y, 0.f}, color, {u, v}});
      mesh.vertices.push_back(UIVertex{{x + charWidth, y, 0.f}, color, {u + kCell, v}});
      mesh.vertices.push_back(
          UIVertex{{x + charWidth, y - 2.f * charWidth, 0.f}, color, {u + kCell, v - kCell}});
      mesh.vertices.push_back(UIVertex{{x, y - 2.f * charWidth, 0.f}, color, {u, v - kCell}});
      mesh.indices.insert(mesh.indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
    }
    x += charWidth + charSpace;
  }
}

std::shared_ptr<kelvo::render::Texture> DebugText::BuiltInFontTexture() {
  static std::shared_ptr<kelvo::render::Texture> texture = [] {
    auto t = std::make_shared<kelvo::render::Texture>(256, 512, kelvo::Color32{255, 255, 255, 0});
    t->SetName("DebugText/BuiltInFont");
    // Cell of code 127 (column 15, row 7): solid, for the background quad.
    for (int y = 7 * 32; y < 8 * 32; ++y) {
      for (int x = 15 * 16; x < 16 * 16; ++x)
        t->SetPixel(x, y, {255, 255, 255, 255});
    }
    return t;
  }();
  return texture;
}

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

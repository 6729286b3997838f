// The tape's drawing: geometry, texture coordinates and vertex colours of its three meshes.

#include <algorithm>
#include <cmath>

#include "game/board/Tape.h"

namespace Pellora {
namespace {

using kelvo::Color;
using kelvo::Color32;
using kelvo::Vector2;
using kelvo::Vector3;

// Writes quad (a, b, c, d) as triangles (a, b, c) and (a, c, d).
template <std::size_t N>
constexpr void Quad(std::array<int, N>& out, int& at, int a, int b, int c, int d) {
  // The caller's cursor moves on by six, so successive calls append quads and must add up to
  // exactly N indices: the strips use 6 quads for 36, the shadow 5 for 30.
  for (int i : {a, b, c, a, c, d})
    out[static_cast<std::size_t>(at++)] = i;
}

// Derives the edge colour in HSV: the hue stays, saturation grows by half and brightness drops to
// 70%. A saturation of 0.8 would give 1.2, hence the cap at 1.
Color Outline(const Color& roll) {
  float h = 0.f, s = 0.f, v = 0.f;
  Color::RGBToHSV(roll, h, s, v);
  return Color::HSVToRGB(h, std::min(s * 1.5f, 1.f), v * 0.7f, true);
}

void Apply(kelvo::render::Mesh& mesh, std::span<const Vector3> vertices,
           std::span<const int> triangles, std::span<const Vector2> uvs,
           std::span<const Color32> colors) {
  // The old contents go first, so new vertices are not combined with triangles of the previous
  // shape; normals come last because they depend on both.
  mesh.Clear();
  mesh.SetVertices(vertices);
  mesh.SetTriangles(triangles);
  mesh.SetUVs(uvs);
  mesh.SetColors32(colors);
  mesh.RecalculateNormals();
}

}  // namespace

Color Tape::HighlightColor(const Color& color) {
  float h = 0.f, s = 0.f, v = 0.f;
  Color::RGBToHSV(color, h, s, v);
  Color out = Color::HSVToRGB(h, s * 0.96f, std::min(v * 1.04f, 1.f), true);
  // The HSV round trip carries no alpha, so it is copied back from the input.
  out.a = color.a;
  return out;
}

Color32 Tape::ToColor32(const Color& c) {
  // nearbyint under the default rounding mode rounds halves to even.
  const auto to8 = [](float v) {
    // Clamping first keeps the cast within a byte. An alpha of 0.95 gives 242.25 and is stored as
    // 242; 0.5 gives 127.5 and becomes 128.
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

void Tape::UpdateTapeColors(bool updateMeshColor) {
  const Pellora::ColorSet* set = ColorSet();
  const Color tapeColor = set ? set->TapeColor() : Color::White();
  const Color rollColor = set ? set->RollColor() : Color::White();

  Color body = tapeColor;
  body.a = 0.95f;
  if (highlighted)
    body = HighlightColor(body);
  Color inner = Outline(rollColor);
  inner.a = 1.f;
  Color outer = inner;
  outer.a = 0.2f;
  // A hidden flap takes the flat part's colour and blends in with it; a free one shows the roll
  // colour.
  Color peeledBody = peeledHidden ? body : rollColor;
  if (highlighted)
    peeledBody = HighlightColor(peeledBody);

  const Color32 body32 = ToColor32(body);
  const Color32 inner32 = ToColor32(inner);
  const Color32 outer32 = ToColor32(outer);
  const Color32 peeled32 = ToColor32(peeledBody);
  for (int i = 0; i < kStripVertices; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Both strips share one vertex order: 0-3 the body, 4-7 the same corners again for the
    // outline, 8-15 the outer margin. The corners are doubled because a vertex holds one colour,
    // which keeps the body's border sharp while the outline fades outwards from alpha 1 to 0.2.
    const Color32 edge = i < 8 ? inner32 : outer32;
    tapeColors[at] = i < 4 ? body32 : edge;
    peeledColors[at] = i < 4 ? peeled32 : edge;
  }
  if (updateMeshColor)
    UpdateMeshColor();
}

void Tape::UpdateMeshColor() {
  // Before the first UpdateMesh there is nothing to recolour; the arrays keep the colours, and
  // Apply hands them over when the meshes are built.
  if (!tapeMesh)
    return;
  tapeMesh->SetColors32(tapeColors);
  if (peeledMesh)
    peeledMesh->SetColors32(peeledColors);
}

void Tape::SetHighlight(bool value) {
  // Brightening works in place on tapeColors, so a repeated "on" would brighten the colours a
  // second time without this test.
  if (value == highlighted)
    return;
  highlighted = value;
  if (!value) {
    UpdateTapeColors(true);
    return;
  }
  // The strip has only a few distinct colours (body, inner and outer edge): each is converted
  // once, the same input giving the same output.
  Color32 from{}, to{};
  // Forces a conversion for the first vertex, whose colour might equal the initial value of
  // `from`.
  bool any = false;
  for (Color32& c : tapeColors) {
    if (!any || c != from) {
      from = c;
      to = ToColor32(HighlightColor(c.ToColor()));
      any = true;
    }
    c = to;
  }
  UpdateMeshColor();
}

void Tape::UpdateMesh() {
  kelvo::render::MeshFilter* flat = meshFilter.Get();
  kelvo::render::MeshFilter* peeled = fadeMeshFilter.Get();
  // A fold at 0 leaves no flat part. The holders are emptied but the mesh objects stay in their
  // members, ready for reuse.
  if (currentT <= 0.f) {
    if (flat)
      flat->SetSharedMesh(nullptr);
    if (peeled)
      peeled->SetSharedMesh(nullptr);
    if (kelvo::render::MeshFilter* shadow = shadowFilter.Get())
      shadow->SetSharedMesh(nullptr);
    return;
  }
  if (!tapeMesh)
    tapeMesh = std::make_shared<kelvo::render::Mesh>("Tape");
  if (flat)
    flat->SetSharedMesh(tapeMesh);
  FillTapeMesh();
  Apply(*tapeMesh, tapeVertices, tapeTriangles, tapeUvs, tapeColors);

  if (!peeledMesh)
    peeledMesh = std::make_shared<kelvo::render::Mesh>("TapePeeled");
  // BuildFadeMesh puts its piece in this same holder, so a call here after a cut replaces the
  // fading piece with the peeled strip.
  if (peeled)
    peeled->SetSharedMesh(peeledMesh);
  FillPeeledMesh();
  Apply(*peeledMesh, peeledVertices, peeledTriangles, peeledUvs, peeledColors);
  UpdateShadowMesh();
}

void Tape::UpdateShadowMesh() {
  kelvo::render::MeshFilter* filter = shadowFilter.Get();
  const kelvo::render::MeshRenderer* renderer = shadowRenderer.Get();
  if (!filter || (renderer && !renderer->Enabled()))
    return;  // off the board: nothing to cast
  // A core rectangle at kShadowAlpha fading to nothing over kShadowBlur around the flat part,
  // shifted by the world offset turned into the tape's frame.
  const kelvo::Vector3 local =
      glm::inverse(transform().Rotation()) * Vector3{kShadowOffset.x, kShadowOffset.y, 0.f};
  // The soft edge straddles the tape's border, half inside and half outside. With width 0.5, h is
  // 0.25 and b is 0.04, so the core reaches 0.21 from the axis and the fade ends at 0.29.
  const float h = width * 0.5f;
  const float l = currentT * length;
  const float b = kShadowBlur * 0.5f;
  // On a strip narrower or shorter than the blur the core shrinks to a line instead of turning
  // inside out.
  const float ix = std::max(h - b, 0.f), iy = std::min(b, l * 0.5f);
  // Undoing the rotation makes the shadow fall the same way in the world for every tape angle. For
  // a tape turned 90 degrees counterclockwise the offset (0.045, -0.07) becomes (-0.07, -0.045)
  // locally.
  const float x = local.x, y = local.y;
  const Vector3 p[kShadowVertices] = {
      {x + ix, y + iy, 0},       {x - ix, y + iy, 0},       {x + ix, y + l - iy, 0},
      {x - ix, y + l - iy, 0},   {x + h + b, y - b, 0},     {x - h - b, y - b, 0},
      {x + h + b, y + l + b, 0}, {x - h - b, y + l + b, 0},
  };
  std::copy(std::begin(p), std::end(p), shadowVertices.begin());
  const Color32 core{0, 0, 0, static_cast<std::uint8_t>(std::lround(kShadowAlpha * 255.f))};
  const Color32 edge{0, 0, 0, 0};
  // Vertices 0-3 are the core's corners and 4-7 the outer ones, in the same order: right start,
  // left start, right end, left end.
  for (int i = 0; i < kShadowVertices; ++i)
    shadowColors[static_cast<std::size_t>(i)] = i < 4 ? core : edge;
  static constexpr std::array<int, kShadowIndices> kTriangles = [] {
    std::array<int, kShadowIndices> t{};
    int at = 0;
    Quad(t, at, 0, 1, 3, 2);  // core
    Quad(t, at, 5, 4, 0, 1);  // start edge
    Quad(t, at, 4, 6, 2, 0);  // right edge
    Quad(t, at, 6, 7, 3, 2);  // end edge
    Quad(t, at, 7, 5, 1, 3);  // left edge
    return t;
  }();
  if (!shadowMesh)
    shadowMesh = std::make_shared<kelvo::render::Mesh>("TapeShadow");
  filter->SetSharedMesh(shadowMesh);
  Apply(*shadowMesh, shadowVertices, kTriangles, shadowUvs, shadowColors);
}

void Tape::FillTapeMesh() {
  const float h = width * 0.5f;
  const float o = outlineWidth;
  const float l = currentT * length;
  // Texture v follows the distance from the start, scaled by width to keep the pattern's
  // proportions: 10 units give 0.5 at width 0.5 and 0.25 at width 1.
  const float vl = l / baseLength * baseWidth / width;
  const Vector3 p[kStripVertices] = {
      {h, 0, 0},     {-h, 0, 0},     {h, l, 0},      {-h, l, 0},     {h, 0, 0},   {-h, 0, 0},
      {h, l, 0},     {-h, l, 0},     {h + o, -o, 0}, {h, -o, 0},     {-h, -o, 0}, {-h - o, -o, 0},
      {h + o, 0, 0}, {-h - o, 0, 0}, {h + o, l, 0},  {-h - o, l, 0},
  };
  const Vector2 uv[kStripVertices] = {
      {1, 0}, {0, 0}, {1, vl}, {0, vl}, {1, 0}, {0, 0}, {1, vl}, {0, vl},
      {1, 0}, {1, 0}, {0, 0},  {0, 0},  {1, 0}, {0, 0}, {1, vl}, {0, vl},
  };
  std::copy(std::begin(p), std::end(p), tapeVertices.begin());
  std::copy(std::begin(uv), std::end(uv), tapeUvs.begin());
  int at = 0;
  Quad(tapeTriangles, at, 0, 1, 3, 2);
  // The margin covers the start and both sides. The fold end gets none, since the peeled strip
  // continues from there.
  Quad(tapeTriangles, at, 9, 10, 5, 4);
  Quad(tapeTriangles, at, 8, 9, 4, 12);
  Quad(tapeTriangles, at, 10, 11, 13, 5);
  Quad(tapeTriangles, at, 12, 4, 6, 14);
  Quad(tapeTriangles, at, 5, 13, 15, 7);
}

void Tape::FillPeeledMesh() {
  const float h = width * 0.5f;
  const float o = outlineWidth;
  const float dpl = DefaultPeeledLength();
  const float l = currentT * length;
  // The flap's length comes on top of what has been peeled. With length 4, cutT 1 and currentT
  // 0.25 the strip measures dpl + 3; at rest, with both at 1, just dpl.
  const float p = dpl + (cutT - currentT) * length;
  const float c = std::cos(peelRadian);
  const float s = std::sin(peelRadian);
  // The strip turns about the fold at y = l and rises along local -z. At 144 degrees the cosine is
  // negative, so a strip of length 1 ends at l - 0.809, z -0.588, back above the flat part.
  const float endY = l + p * c, endZ = -p * s;
  // The end margin extends along the tilted strip, so it stays in the strip's plane at any angle.
  const float rimY = l + (p + o) * c, rimZ = -(p + o) * s;
  const float vl = l / baseLength * baseWidth / width;
  // This equals the v for l + p, which does not depend on currentT, so the texture stays fixed to
  // the tape while the fold moves.
  const float vq = (dpl + cutT * length) / baseLength * baseWidth / width;
  const Vector3 v[kStripVertices] = {
      {h, l, 0},           {-h, l, 0},      {h, endY, endZ},     {-h, endY, endZ},
      {h, l, 0},           {-h, l, 0},      {h, endY, endZ},     {-h, endY, endZ},
      {h + o, l, 0},       {-h - o, l, 0},  {h + o, endY, endZ}, {-h - o, endY, endZ},
      {h + o, rimY, rimZ}, {h, rimY, rimZ}, {-h, rimY, rimZ},    {-h - o, rimY, rimZ},
  };
  const Vector2 uv[kStripVertices] = {
      {1, vl}, {0, vl}, {1, vq}, {0, vq}, {1, vl}, {0, vl}, {1, vq}, {0, vq},
      {1, vl}, {0, vl}, {1, vq}, {0, vq}, {1, vq}, {1, vq}, {0, vq}, {0, vq},
  };
  std::copy(std::begin(v), std::end(v), peeledVertices.begin());
  std::copy(std::begin(uv), std::end(uv), peeledUvs.begin());
  int at = 0;
  Quad(peeledTriangles, at, 0, 1, 3, 2);
  Quad(peeledTriangles, at, 8, 4, 6, 10);
  Quad(peeledTriangles, at, 5, 9, 11, 7);
  Quad(peeledTriangles, at, 6, 7, 14, 13);
  Quad(peeledTriangles, at, 10, 6, 13, 12);
  Quad(peeledTriangles, at, 7, 11, 15, 14);
}

void Tape::BuildFadeMesh(float t) {
  const float h = width * 0.5f;
  const float dpl = DefaultPeeledLength();
  const float l = currentT * length;
  const float c = std::cos(peelRadian);
  const float s = std::sin(peelRadian);
  const auto v = [&](float d) { return d / baseLength * baseWidth / width; };
  if (t > 0.f) {
    // Distances run along the strip from the fold. With length 4, currentT 0.5, t 0.75 and cutT 1
    // the piece spans dpl + 1 to dpl + 2.
    const float s0 = dpl + (t - currentT) * length;
    fadeVertices[0] = {h, l + s0 * c, -s0 * s};
    fadeVertices[1] = {-h, l + s0 * c, -s0 * s};
    fadeUvs[0] = {1.f, v(dpl + t * length)};
    fadeUvs[1] = {0.f, v(dpl + t * length)};
  } else {
    // A cut at 0 takes the whole strip from the fold, including the flap's extra length.
    fadeVertices[0] = {h, l, 0.f};
    fadeVertices[1] = {-h, l, 0.f};
    fadeUvs[0] = {1.f, 0.f};
    fadeUvs[1] = {0.f, 0.f};
  }
  // cutT must still be the old end here; if it had already been set to a t above 0, the piece
  // would have no length.
  const float s1 = dpl + (cutT - currentT) * length;
  fadeVertices[2] = {h, l + s1 * c, -s1 * s};
  fadeVertices[3] = {-h, l + s1 * c, -s1 * s};
  const float vq = v(dpl + cutT * length);
  fadeUvs[2] = {1.f, vq};
  fadeUvs[3] = {0.f, vq};
  fadeTriangles = {0, 1, 2, 1, 3, 2};
  const Pellora::ColorSet* set = ColorSet();
  fadeColors.fill(ToColor32(set ? set->RollColor() : kelvo::Color::White()));

  fadeMesh = std::make_shared<kelvo::render::Mesh>("TapeFade");
  if (auto* holder = fadeMeshFilter.Get())
    holder->SetSharedMesh(fadeMesh);
  Apply(*fadeMesh, fadeVertices, fadeTriangles, fadeUvs, fadeColors);
}

void Tape::SetFadeAlpha(float alpha) {
  const Pellora::ColorSet* set = ColorSet();
  Color roll = set ? set->RollColor() : Color::White();
  roll.a = alpha;
  // The colour is rebuilt from the set on each call, so rounding does not build up over the steps
  // of a fade.
  fadeColors.fill(ToColor32(roll));
  if (fadeMesh)
    fadeMesh->SetColors32(fadeColors);
}

}  // namespace Pellora

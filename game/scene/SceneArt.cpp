/*
 * Paints the scene's sprites pixel by pixel on the CPU and builds the roll and strip meshes with
 * shading baked into vertex colours. A sprite function hands Paint a lambda that takes a pixel
 * centre, measures a signed distance and turns it into alpha through Coverage; the texture then
 * goes to Sliced when its corners must survive stretching, or to Whole. The hand adds a rotated
 * and scaled frame to that path. The functions share no state, and the SceneArt constructor runs
 * the whole set once.
 */
#include "game/scene/SceneArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Pellora {
namespace {

using kelvo::Color;
using kelvo::Color32;
using kelvo::Vector2;
using kelvo::Vector3;
using kelvo::Vector4;
using kelvo::render::Sprite;
using kelvo::render::Texture;

// Signed distances in pixels (negative inside).
float RoundBox(Vector2 p, Vector2 center, Vector2 half, float radius) {
  // half is the full half extent, corners included: the box is shrunk by radius here and grown
  // back by it below. For Stick's centre, half (31, 11) and radius 10 give q = (−21, −1), so the
  // distance is −1 − 10 = −11, the way to the nearest edge.
  const Vector2 q = glm::abs(p - center) - half + Vector2(radius);
  return glm::length(glm::max(q, Vector2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Disc(Vector2 p, Vector2 center, float radius) {
  return glm::length(p - center) - radius;
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
  const Vector2 pa = p - a, ba = b - a;
  // Clamping the projection to the segment's ends makes the caps round. a and b must differ, since
  // the division is by the squared length.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - radius;
}

// A regular five-pointed star of outer radius r (inner radius r × rf), point up.
float Star5(Vector2 p, Vector2 center, float r, float rf) {
  p -= center;
  const Vector2 k1{0.809016994375f, -0.587785252292f};
  const Vector2 k2{-k1.x, k1.y};
  // This mirror and the two reflections fold the five points onto one half of a single point, so
  // one edge is enough to measure.
  p.x = std::abs(p.x);
  p -= 2.f * std::max(glm::dot(k1, p), 0.f) * k1;
  p -= 2.f * std::max(glm::dot(k2, p), 0.f) * k2;
  p.x = std::abs(p.x);
  p.y -= r;
  // With the tip moved to the origin, ba runs from it to the neighbouring inner corner in units of
  // r; that is why h is clamped to r and not to 1.
  const Vector2 ba = rf * Vector2(-k1.y, k1.x) - Vector2(0.f, 1.f);
  const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.f, r);
  return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y < 0.f ? -1.f : 1.f);
}

float Coverage(float d) {
  // A one-pixel ramp centred on the edge: d = −0.5 gives 1, d = 0 gives 0.5, d = 0.5 gives 0.
  // Adding a constant to d before the call shrinks the shape by that many pixels.
  return std::clamp(0.5f - d, 0.f, 1.f);
}

// Source-over of a straight-alpha colour onto another.
Color Over(const Color& top, const Color& under) {
  const float a = top.a + under.a * (1.f - top.a);
  if (a <= 0.f)
    return Color::Clear();
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.f - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Paints every pixel from its centre in pixel units with y up.
std::shared_ptr<Texture> Paint(int width, int height, const std::function<Color(Vector2)>& shade,
                               const char* name) {
  // The loops finish with shade before Paint returns, so the callers' lambdas may capture their
  // locals by reference.
  auto texture = std::make_shared<Texture>(width, height, Color32{255, 255, 255, 0});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(height - 1 - y) + 0.5f};
      texture->SetPixel(x, y, Color32::FromColor(shade(p)));
    }
  }
  texture->SetName(name);
  return texture;
}

std::shared_ptr<Sprite> Sliced(std::shared_ptr<Texture> texture, float border,
                               Vector2 pivot = {0.5f, 0.5f}) {
  // The size is read before the texture is moved from below.
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  return std::make_shared<Sprite>(std::move(texture), kelvo::render::Rect{0.f, 0.f, w, h}, pivot,
                                  100.f, Vector4{border});
}

std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture, Vector2 pivot) {
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  return std::make_shared<Sprite>(std::move(texture), kelvo::render::Rect{0.f, 0.f, w, h}, pivot);
}

std::shared_ptr<Sprite> Shadow() {
  const int size = 128;
  const float inset = 28.f, radius = 36.f, blur = 22.f;
  auto texture = Paint(
      size, size,
      [&](Vector2 p) {
        // 64 − 28 = 36 equals the radius, so what is painted is a blurred disc; slicing stretches
        // it into a rounded rectangle.
        const float half = size * 0.5f - inset;
        const float d = RoundBox(p, Vector2(size * 0.5f), Vector2(half), radius);
        // Falls from 1 at 11 px inside the edge to 0 at 11 px outside, eased by a smoothstep. The
        // 28 px inset leaves room for that fade.
        const float t = std::clamp(0.5f - d / blur, 0.f, 1.f);
        return Color{0.f, 0.f, 0.f, t * t * (3.f - 2.f * t)};
      },
      "Shadow");
  return Sliced(std::move(texture), 60.f);
}

std::shared_ptr<Sprite> Ring() {
  const int size = 160;
  auto texture = Paint(
      size, size,
      [&](Vector2 p) {
        const float d = std::abs(Disc(p, Vector2(size * 0.5f), size * 0.5f - 10.f)) - 7.f;
        return Color{1.f, 1.f, 1.f, Coverage(d)};
      },
      "Ring");
  return Whole(std::move(texture), {0.5f, 0.5f});
}

std::shared_ptr<Sprite> BoxWindow() {
  const int size = 96;
  const float radius = 30.f;
  auto texture = Paint(
      size, size,
      [&](Vector2 p) {
        const float d = RoundBox(p, Vector2(size * 0.5f), Vector2(size * 0.5f - 1.f), radius);
        // Inner shadow along the top edge: the window is recessed into the box.
        const float fromTop = static_cast<float>(size) - p.y;
        const float shade = 0.86f + 0.14f * std::clamp((fromTop - 2.f) / 14.f, 0.f, 1.f);
        const float rim = std::clamp(-d / 3.f, 0.f, 1.f);
        const float v = shade * (0.93f + 0.07f * rim);
        return Color{v, v, v * 1.01f, Coverage(d)};
      },
      "BoxWindow");
  // The corner curves end 31 px in (1 px margin plus radius 30), so a border of 32 keeps them and
  // the 16 px top shadow out of the stretched middle.
  return Sliced(std::move(texture), 32.f);
}

std::shared_ptr<Sprite> Stick() {
  const int w = 64, h = 24;
  auto texture = Paint(
      w, h,
      [&](Vector2 p) {
        const float d = RoundBox(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 1.f, h * 0.5f - 1.f}, 10.f);
        const float y = p.y / h;  // highlight in the upper half of the rod
        const float v = 0.72f + 0.22f * std::clamp(1.f - std::abs(y - 0.68f) * 3.f, 0.f, 1.f);
        return Color{v, v, v * 1.02f, Coverage(d)};
      },
      "Stick");
  return Sliced(std::move(texture), 11.f);
}

std::shared_ptr<Sprite> Tray() {
  const int size = 128;
  auto texture = Paint(
      size, size,
      [&](Vector2 p) {
        const float d = RoundBox(p, Vector2(size * 0.5f), Vector2(size * 0.5f - 1.f), 44.f);
        // 0 at the edge and 1 from 6 px inwards, so the blend goes from edge to inner as rim
        // grows.
        const float rim = std::clamp(-d / 6.f, 0.f, 1.f);
        const Color inner{0.97f, 0.97f, 1.f, 0.62f};
        const Color edge{1.f, 1.f, 1.f, 0.95f};
        Color c = Color::LerpUnclamped(edge, inner, rim);
        c.a *= Coverage(d);
        return c;
      },
      "Tray");
  return Sliced(std::move(texture), 46.f);
}

std::shared_ptr<Sprite> Socket() {
  const int size = 96;
  auto texture = Paint(
      size, size,
      [&](Vector2 p) {
        const Vector2 c(size * 0.5f);
        const float d = Disc(p, c, size * 0.5f - 2.f);
        // Recessed: darker at the top inside, a light lip at the bottom.
        const float t = std::clamp((p.y - c.y) / (size * 0.5f), -1.f, 1.f);
        const float v = 0.80f - 0.08f * t;
        return Color{v, v, v * 1.03f, 0.55f * Coverage(d)};
      },
      "Socket");
  return Whole(std::move(texture), {0.5f, 0.5f});
}

std::shared_ptr<Sprite> StarSprite() {
  const int size = 128;
  auto texture = Paint(
      size, size,
      [&](Vector2 p) {
        // The lower points reach down just cos 36° ≈ 0.81 of the radius, so the centre sits a
        // little below the middle to balance the margins.
        const float d = Star5(p, {size * 0.5f, size * 0.47f}, size * 0.46f, 0.5f);
        const Color fill{1.f, 0.84f, 0.25f, Coverage(d + 5.f)};
        const Color rim{0.93f, 0.55f, 0.1f, Coverage(d)};
        return Over(fill, rim);
      },
      "Star");
  return Whole(std::move(texture), {0.5f, 0.5f});
}

std::shared_ptr<Sprite> Play() {
  const int size = 64;
  auto texture = Paint(
      size, size,
      [&](Vector2 p) {
        // A rounded triangle pointing right: the intersection of three half planes, inflated.
        const Vector2 c{size * 0.42f, size * 0.5f};
        const Vector2 q = p - c;
        const float n1 = glm::dot(q, Vector2(-1.f, 0.f)) - 12.f;
        const float n2 = glm::dot(q, glm::normalize(Vector2(0.5f, 0.866f))) - 10.f;
        const float n3 = glm::dot(q, glm::normalize(Vector2(0.5f, -0.866f))) - 10.f;
        // The largest distance intersects the half planes, and −4 pushes the sides out by 4 px.
        // The slanted ones, then 14 px from c, meet on the axis at 14 / 0.5 = 28 px, while the
        // left side is 16 px away; hence c lies left of the middle.
        const float d = std::max(n1, std::max(n2, n3)) - 4.f;
        return Color{1.f, 1.f, 1.f, Coverage(d)};
      },
      "Play");
  return Whole(std::move(texture), {0.5f, 0.5f});
}

// The hand in its own frame: u runs from the fingertip (origin) into the hand, v across it.
struct HandShape {
  float fingerLength = 62.f;
  float skin(Vector2 q) const {
    // The cap's centre is one radius from the origin, so the fingertip touches u = 0 at any finger
    // length. The far cap ends at 30 + fingerLength and must pass 76, where the palm begins; the
    // pressed hand's 52 gives 82.
    float d = Capsule(q, {15.f, 0.f}, {15.f + fingerLength, 0.f}, 15.f);  // index finger
    d = std::min(d, RoundBox(q, {112.f, -14.f}, {36.f, 36.f}, 20.f));     // palm
    d = std::min(d, Capsule(q, {92.f, 22.f}, {70.f, 38.f}, 13.f));        // thumb
    for (int i = 0; i < 3; ++i) {                                         // folded fingers
      const float u = 86.f + 19.f * static_cast<float>(i);
      d = std::min(d, Disc(q, {u, -40.f - 3.f * static_cast<float>(i)}, 14.f));
    }
    return d;
  }
  float cuff(Vector2 q) const { return RoundBox(q, {158.f, -14.f}, {13.f, 42.f}, 7.f); }
};

Color HandColor(const HandShape& hand, Vector2 q) {
  const Color outline{0.2f, 0.18f, 0.26f, 1.f};
  const float ds = hand.skin(q);
  const float dc = hand.cuff(q);
  // Skin lit from the upper left, outline 4 px wide.
  const float light = std::clamp(0.5f + 0.5f * (q.y / 50.f) - q.x / 600.f, 0.f, 1.f);
  const Color skin =
      Color::LerpUnclamped({0.98f, 0.84f, 0.74f, 1.f}, {1.f, 0.95f, 0.9f, 1.f}, light);
  // Skin pulled in by 4 over the full outline shape. Distances here are in hand units, so at scale
  // 1.4 the outline covers about 5.6 texture pixels.
  Color c = Over(Color{skin.r, skin.g, skin.b, Coverage(ds + 4.f)},
                 Color{outline.r, outline.g, outline.b, Coverage(ds)});
  const Color cuffFill{0.28f, 0.56f, 0.95f, Coverage(dc + 4.f)};
  const Color cuffRim{outline.r, outline.g, outline.b, Coverage(dc)};
  // The cuff goes on last to cover the palm's end, which it overlaps by 3 units.
  c = Over(Over(cuffFill, cuffRim), c);
  return c;
}

std::shared_ptr<Sprite> Hand(int width, int height, Vector2 tip, float angleDegrees,
                             float fingerLength, float scale, Vector2 pivot, const char* name) {
  const float a = angleDegrees * kelvo::math::kDeg2Rad;
  const Vector2 u{std::cos(a), std::sin(a)};
  const Vector2 v{-u.y, u.x};
  HandShape hand;
  hand.fingerLength = fingerLength;
  auto texture = Paint(
      width, height,
      [&](Vector2 p) {
        // Takes a texture point back into the hand's frame. tip and pivot are passed separately
        // and have to agree: tip (30, 150) of 300 × 300 is pivot (0.1, 0.5).
        const Vector2 d = (p - tip) / scale;
        return HandColor(hand, {glm::dot(d, u), glm::dot(d, v)});
      },
      name);
  return Whole(std::move(texture), pivot);
}

std::shared_ptr<kelvo::render::Mesh> RollMesh() {
  // Rings from the outside in: outer edge, face, inner edge, core (cardboard), hole.
  const int segments = 40;
  const float radii[] = {0.5f, 0.46f, 0.3f, 0.27f, 0.18f};
  const float shades[] = {0.78f, 1.f, 0.9f, 0.62f, 0.5f};
  std::vector<Vector3> vertices;
  std::vector<Color32> colors;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  for (int ring = 0; ring < 5; ++ring) {
    for (int i = 0; i < segments; ++i) {
      const float t = 2.f * 3.14159265f * static_cast<float>(i) / segments;
      vertices.push_back({std::cos(t) * radii[ring], 0.f, std::sin(t) * radii[ring]});
      // A soft light from the top left of the face.
      const float lit = 0.94f + 0.06f * (std::sin(t) - std::cos(t)) * 0.7f;
      const float v = std::clamp(shades[ring] * lit, 0.f, 1.f);
      colors.push_back(Color32::FromColor({v, v, v, 1.f}));
      uvs.push_back({0.5f + std::cos(t) * radii[ring], 0.5f + std::sin(t) * radii[ring]});
    }
  }
  // Five rings make four bands; nothing fills the space inside radius 0.18, so the hole stays
  // open.
  for (int ring = 0; ring < 4; ++ring) {
    for (int i = 0; i < segments; ++i) {
      const int a = ring * segments + i;
      // The modulo closes the ring: segment 39 joins back to vertex 0 of its ring.
      const int b = ring * segments + (i + 1) % segments;
      const int c = a + segments, d = b + segments;
      triangles.insert(triangles.end(), {a, b, d, a, d, c});
    }
  }
  auto mesh = std::make_shared<kelvo::render::Mesh>();
  mesh->SetName("Roll");
  mesh->SetVertices(vertices);
  mesh->SetUVs(uvs);
  mesh->SetColors32(colors);
  mesh->SetTriangles(triangles);
  return mesh;
}

std::shared_ptr<kelvo::render::Mesh> StripMesh(float base, float tip, const char* name) {
  const int segments = 4;
  std::vector<Vector3> vertices;
  std::vector<Color32> colors;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  for (int i = 0; i <= segments; ++i) {
    const float s = static_cast<float>(i) / segments;
    // The shade follows s alone, so both vertices of a row get the same colour. Front and back
    // strips differ in these shades, not in geometry or winding.
    const float v = base + (tip - base) * s;
    for (int side = 0; side < 2; ++side) {
      vertices.push_back({side ? 0.5f : -0.5f, s, 0.f});
      uvs.push_back({static_cast<float>(side), s});
      // The edges a little darker than the middle of the strip.
      colors.push_back(Color32::FromColor({v, v, v, 1.f}));
    }
  }
  for (int i = 0; i < segments; ++i) {
    const int a = 2 * i;
    triangles.insert(triangles.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
  auto mesh = std::make_shared<kelvo::render::Mesh>();
  mesh->SetName(name);
  mesh->SetVertices(vertices);
  mesh->SetUVs(uvs);
  mesh->SetColors32(colors);
  mesh->SetTriangles(triangles);
  return mesh;
}

}  // namespace

// The raised and pressed hands share texture size, tip and pivot, so swapping them keeps the
// fingertip in place while the finger shortens.
SceneArt::SceneArt()
    : rounded(Sprite::RoundedRect(128, 128, 48.f)),
      roundedSmall(Sprite::RoundedRect(64, 64, 20.f)),
      pill(Sprite::RoundedRect(128, 128, 64.f)),
      shadow(Shadow()),
      circle(Sprite::Circle(128)),
      ring(Ring()),
      boxWindow(BoxWindow()),
      stick(Stick()),
      tray(Tray()),
      socket(Socket()),
      star(StarSprite()),
      play(Play()),
      handRaised(Hand(300, 300, {30.f, 150.f}, -28.f, 62.f, 1.4f, {0.1f, 0.5f}, "HandRaised")),
      handPressed(Hand(300, 300, {30.f, 150.f}, -24.f, 52.f, 1.32f, {0.1f, 0.5f}, "HandPressed")),
      handDrag(Hand(270, 310, {121.f, 279.f}, -78.f, 62.f, 1.4f, {0.45f, 0.9f}, "HandDrag")),
      rollMesh(RollMesh()),
      stripFront(StripMesh(0.92f, 1.f, "StripFront")),
      stripBack(StripMesh(0.7f, 0.76f, "StripBack")) {}

}  // namespace Pellora

/*
 * Turns textured triangles into a flat list of screen-space vertices, indices and draw commands
 * for backends that interpolate texture coordinates affinely. World triangles are moved to camera
 * space, rejected or clipped at the near plane, cut at whole-number texture coordinates and
 * subdivided until the perspective error is small; pixel triangles skip the camera steps. Begin()
 * comes first, then world items, then pixel items, then Finish(), because the first pixel item
 * closes the scene part of the list. Indices count from the first vertex of their command, a
 * convention that every path adding triangles must keep. An item that looks the same from one
 * build to the next can be replayed from its DrawCache.
 */
#include "kelvo/render/DrawListBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kelvo/render/DrawCache.h"

namespace kelvo::render {
namespace {

// More whole-number cells than this in one triangle means the texture coordinates are not a
// tiling of a quad but garbage; such a triangle is drawn unsplit rather than stalling the frame.
constexpr int kMaxCells = 1024;
// Depth of the affine-correction subdivision (each level halves one edge; at most 2^levels
// pieces per triangle).
constexpr int kMaxLevels = 16;
// Pieces one queued triangle may become, whatever its shape (a triangle grazing the near plane
// with a huge depth ratio would otherwise take the whole frame).
constexpr int kMaxPieces = 2048;

// Cuts a convex polygon by one plane and keeps the side where dist is zero or more, returning the
// new vertex count. The input and output arrays must be different, since vertices are still read
// after others have been written. Vertices beyond capacity are dropped.
template <class Dist>
int ClipPolygon(const auto* in, int n, auto* out, int capacity, Dist dist) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const auto& a = in[i];
    const auto& b = in[(i + 1) % n];
    const float da = dist(a);
    const float db = dist(b);
    if (da >= 0.f && m < capacity)
      out[m++] = a;
    if ((da >= 0.f) != (db >= 0.f) && m < capacity) {
      // The signs differ here, so the divisor cannot be zero. Distances 3 and -1 give t = 3 / 4,
      // three quarters of the way from a to b.
      const float t = da / (da - db);
      auto& v = out[m++];
      v.p = a.p + (b.p - a.p) * t;
      v.uv = a.uv + (b.uv - a.uv) * t;
      v.color = a.color + (b.color - a.color) * t;
    }
  }
  return m;
}

// Clamps before narrowing, as a value such as 256 would otherwise wrap to 0.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

}  // namespace

// Keeps a pointer to the list, which must stay alive until the last Add or Finish() call. The
// scene size scales projected world points, while the full height is used to flip pixel items.
void DrawListBuilder::Begin(DrawList& list, int width, int height, int sceneWidth, int sceneHeight,
                            const Color& clear) {
  list_ = &list;
  list.Clear();
  list.width = width_ = width;
  list.height = height_ = height;
  list.sceneWidth = sceneW_ = sceneWidth;
  list.sceneHeight = sceneH_ = sceneHeight;
  list.clearColor = clear;
  inScene_ = true;
}

// Compares bits rather than values, so a NaN matches itself and -0 differs from 0. Whatever
// influences the projected output has to be part of this key, or a stale result would be replayed.
bool DrawListBuilder::WorldKey::SameAs(const WorldKey& other) const {
  return std::memcmp(&view.worldToCamera, &other.view.worldToCamera, sizeof(Matrix4)) == 0 &&
         std::memcmp(&view.tanHalfFovY, &other.view.tanHalfFovY, sizeof(float)) == 0 &&
         std::memcmp(&view.aspect, &other.view.aspect, sizeof(float)) == 0 &&
         std::memcmp(&view.nearPlane, &other.view.nearPlane, sizeof(float)) == 0 &&
         std::memcmp(&view.farPlane, &other.view.farPlane, sizeof(float)) == 0 &&
         sceneWidth == other.sceneWidth && sceneHeight == other.sceneHeight &&
         std::memcmp(&maxAffineError, &other.maxAffineError, sizeof(float)) == 0;
}

DrawListBuilder::WorldKey DrawListBuilder::CurrentKey() const {
  WorldKey key;
  key.view = view_;
  key.sceneWidth = sceneW_;
  key.sceneHeight = sceneH_;
  key.maxAffineError = maxAffineError_;
  return key;
}

// Caching takes three calls with an unchanged item and view: the first builds and records the key,
// the second builds again and stores the result, the third replays it. An item that changes on
// each call therefore never pays for the copy.
void DrawListBuilder::AddWorld(const Texture* texture, std::span<const RenderVertex> vertices,
                               std::span<const std::uint32_t> indices, DrawCache* cache) {
  DrawList& list = *list_;
  if (!cache) {
    AddWorldTriangles(texture, vertices, indices);
    return;
  }
  const WorldKey key = CurrentKey();
  const bool same = cache->builtVersion_ == cache->version_ && cache->texture_ == texture &&
                    cache->key_.SameAs(key);
  if (same && cache->kept_) {
    // The same triangles seen the same way: what they became last time, re-based onto the
    // command they join (indices count from its first vertex).
    if (cache->indices_.empty())
      return;
    // Must run before base is computed, since it may open a new command and so change firstVertex.
    BeginCommand(texture);
    DrawCommand& cmd = list.commands.back();
    // If the command starts at vertex 100 and the list holds 130, base is 30 and a cached index 2
    // becomes 32.
    const auto base = static_cast<std::uint32_t>(list.vertices.size()) - cmd.firstVertex;
    list.vertices.insert(list.vertices.end(), cache->vertices_.begin(), cache->vertices_.end());
    for (const std::uint32_t i : cache->indices_)
      list.indices.push_back(base + i);
    cmd.vertexCount += static_cast<std::uint32_t>(cache->vertices_.size());
    cmd.indexCount += static_cast<std::uint32_t>(cache->indices_.size());
    return;
  }
  const std::size_t firstVertex = list.vertices.size();
  const std::size_t firstIndex = list.indices.size();
  AddWorldTriangles(texture, vertices, indices);
  if (!same) {
    cache->builtVersion_ = cache->version_;
    cache->texture_ = texture;
    cache->key_ = key;
    // What the cache holds belongs to the old key and must not be replayed under the new one.
    cache->kept_ = false;
    return;
  }
  // Only the part of the list that this item added is copied. An item that produced nothing is
  // stored as empty, and later calls return at once.
  cache->vertices_.assign(list.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex),
                          list.vertices.end());
  cache->indices_.clear();
  if (list.indices.size() > firstIndex) {
    // One texture, so the item's triangles all went into the last command.
    const std::uint32_t base =
        static_cast<std::uint32_t>(firstVertex) - list.commands.back().firstVertex;
    // Makes the indices relative to the item's own first vertex, so they can be re-based onto
    // another command later.
    for (std::size_t i = firstIndex; i < list.indices.size(); ++i)
      cache->indices_.push_back(list.indices[i] - base);
  }
  cache->kept_ = true;
}

void DrawListBuilder::AddWorldTriangles(const Texture* texture,
                                        std::span<const RenderVertex> vertices,
                                        std::span<const std::uint32_t> indices) {
  // The tangents and cameraSpace_ are members that AddTriangles and ScreenOf read, so they have to
  // be filled before the call below.
  tanV_ = view_.tanHalfFovY;
  tanH_ = view_.tanHalfFovY * view_.aspect;
  cameraSpace_.resize(vertices.size());
  const Matrix4& m = view_.worldToCamera;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    cameraSpace_[i] = Vector3(m * Vector4(vertices[i].position, 1.f));
  }
  AddTriangles(texture, vertices, indices, true);
}

// Records how many commands belong to the scene. Later calls do nothing, so AddPixels() and
// Finish() can both call it freely.
void DrawListBuilder::EndScene() {
  if (!inScene_)
    return;
  list_->sceneCommandCount = static_cast<std::uint32_t>(list_->commands.size());
  inScene_ = false;
}

// Positions are already in pixels with y pointing up; they are flipped against the full height on
// output.
void DrawListBuilder::AddPixels(const Texture* texture, std::span<const RenderVertex> vertices,
                                std::span<const std::uint32_t> indices) {
  EndScene();
  AddTriangles(texture, vertices, indices, false);
}

void DrawListBuilder::Finish() {
  EndScene();
}

// Each triangle takes one of two routes. A simple one is written directly and shares vertices with
// its neighbours; one that crosses the near plane, leaves the unit texture square or shows too
// much affine error goes through EmitPolygon, which writes separate vertices for each piece.
void DrawListBuilder::AddTriangles(const Texture* texture, std::span<const RenderVertex> vertices,
                                   std::span<const std::uint32_t> indices, bool perspective) {
  const std::size_t n = vertices.size();
  // Per vertex, once: where it lands on screen, which sides of the view volume it is outside
  // of, and whether its texture coordinates lie in [0, 1]. Triangles that need no clipping,
  // cutting or subdivision then share their projected vertices.
  enum : std::uint8_t { kNear = 1, kFar = 2, kLeft = 4, kRight = 8, kBottom = 16, kTop = 32 };
  // Holds the output index of each source vertex, or kNoVertex until a simple triangle first uses
  // it. The indices stay valid for the whole call because one texture in one pass stays in one
  // command.
  shared_.assign(n, kNoVertex);
  outcode_.resize(n);
  screen_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t code = 0;
    if (perspective) {
      const Vector3& p = cameraSpace_[i];
      if (p.z < view_.nearPlane)
        code |= kNear;
      if (p.z > view_.farPlane)
        code |= kFar;
      if (p.x > p.z * tanH_)
        code |= kRight;
      if (p.x < -p.z * tanH_)
        code |= kLeft;
      if (p.y > p.z * tanV_)
        code |= kTop;
      if (p.y < -p.z * tanV_)
        code |= kBottom;
      // Vertices nearer than the near plane get no screen position, and screen_ may hold an old
      // value for them. Only triangles with no such vertex read it.
      if (!(code & kNear))
        screen_[i] = ScreenOf({p, {}, {}});
    }
    outcode_[i] = code;
  }
  const auto inUnit = [&](std::uint32_t i) {
    const Vector2& uv = vertices[i].uv;
    return uv.x >= 0.f && uv.x <= 1.f && uv.y >= 0.f && uv.y <= 1.f;
  };

  // One or two leftover indices at the end are ignored, and a triangle with an index out of range
  // is skipped.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    if (i0 >= n || i1 >= n || i2 >= n)
      continue;
    if (vertices[i0].color.a == 0 && vertices[i1].color.a == 0 && vertices[i2].color.a == 0)
      continue;
    // Whole-triangle rejection against the view volume; partial triangles are drawn whole
    // (the backends clip to the target) except at the near plane, where they are clipped.
    if (outcode_[i0] & outcode_[i1] & outcode_[i2])
      continue;
    const bool crossesNear = ((outcode_[i0] | outcode_[i1] | outcode_[i2]) & kNear) != 0;
    bool simple = !crossesNear && (!texture || (inUnit(i0) && inUnit(i1) && inUnit(i2)));
    if (simple && perspective && texture) {
      const std::uint32_t tri[3] = {i0, i1, i2};
      for (int e = 0; e < 3 && simple; ++e) {
        const std::uint32_t a = tri[e], b = tri[(e + 1) % 3];
        const float za = cameraSpace_[a].z, zb = cameraSpace_[b].z;
        // The same estimate as in EmitTriangle: a 100 pixel edge between depths 1 and 3 gives 100
        // * 2 / (2 * 4) = 25 pixels. Without a texture there is nothing to misplace, so the test
        // is skipped.
        const float error =
            glm::length(screen_[a] - screen_[b]) * std::fabs(zb - za) / (2.f * (za + zb));
        simple = error <= maxAffineError_;
      }
    }
    if (simple) {
      BeginCommand(texture);
      DrawList& list = *list_;
      DrawCommand& cmd = list.commands.back();
      for (const std::uint32_t i : {i0, i1, i2}) {
        if (shared_[i] == kNoVertex) {
          // Relative to the command, which is why BeginCommand has to run first.
          shared_[i] = static_cast<std::uint32_t>(list.vertices.size()) - cmd.firstVertex;
          const RenderVertex& src = vertices[i];
          DrawVertex out;
          out.position =
              perspective ? screen_[i]
                          : Vector2{src.position.x, static_cast<float>(height_) - src.position.y};
          out.color = src.color;
          // Flips v, as Project() does; both routes must agree or neighbouring triangles would
          // show different parts of the texture.
          out.uv = {src.uv.x, 1.f - src.uv.y};
          list.vertices.push_back(out);
          ++cmd.vertexCount;
        }
        list.indices.push_back(shared_[i]);
      }
      cmd.indexCount += 3;
      continue;
    }

    Poly poly;
    poly.n = 3;
    const std::uint32_t tri[3] = {i0, i1, i2};
    for (int k = 0; k < 3; ++k) {
      const RenderVertex& src = vertices[tri[k]];
      poly.v[k].p = perspective ? cameraSpace_[tri[k]] : src.position;
      poly.v[k].uv = src.uv;
      // Colours become floats on their original byte scale, so clipping can interpolate them;
      // ToByte() rounds them back.
      poly.v[k].color = {src.color.r, src.color.g, src.color.b, src.color.a};
    }
    pieceBudget_ = kMaxPieces;
    if (crossesNear) {
      Poly clipped;
      const float nearPlane = view_.nearPlane;
      // One plane turns a triangle into at most four vertices. This has to come before projection,
      // which divides by depth.
      clipped.n = ClipPolygon(poly.v, poly.n, clipped.v, kMaxPoly,
                              [nearPlane](const ClipVertex& v) { return v.p.z - nearPlane; });
      if (clipped.n < 3)
        continue;
      poly = clipped;
    }
    EmitPolygon(texture, poly, perspective);
  }
}

// Cuts the polygon so that each piece lies within one repeat of the texture, then moves its
// coordinates to [0, 1]. Polygons are split into triangles as a fan around vertex 0, which relies
// on them being convex.
void DrawListBuilder::EmitPolygon(const Texture* texture, const Poly& poly, bool perspective) {
  if (!texture) {
    for (int i = 1; i + 1 < poly.n; ++i) {
      // Passing the deepest level turns subdivision off.
      EmitTriangle(texture, poly.v[0], poly.v[i], poly.v[i + 1], perspective, kMaxLevels);
    }
    return;
  }
  float u0 = poly.v[0].uv.x, u1 = u0, v0 = poly.v[0].uv.y, v1 = v0;
  for (int i = 1; i < poly.n; ++i) {
    u0 = std::min(u0, poly.v[i].uv.x);
    u1 = std::max(u1, poly.v[i].uv.x);
    v0 = std::min(v0, poly.v[i].uv.y);
    v1 = std::max(v1, poly.v[i].uv.y);
  }
  if (!(std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1)))
    return;
  // Cells [k, k + 1] the polygon covers; a coordinate exactly on a whole number belongs to the
  // cell below it, so [0, 1] stays one cell. Counted in float first: coordinates too large for
  // a cell index are garbage, drawn unsplit like too many cells.
  const float fu0 = std::floor(u0), fv0 = std::floor(v0);
  // For u from 0.25 to 2 this gives 2 - 0 = 2, cells 0 and 1. When all u equal 3 the difference is
  // 0, and the lower limit of 1 keeps a single cell.
  const float spanU = std::max(1.f, std::ceil(u1) - fu0);
  const float spanV = std::max(1.f, std::ceil(v1) - fv0);
  constexpr float kMaxCoordinate = 16777216.f;  // 2^24: whole numbers stay exact in a float
  const bool garbage =
      spanU * spanV > static_cast<float>(kMaxCells) ||
      std::max({std::fabs(u0), std::fabs(u1), std::fabs(v0), std::fabs(v1)}) > kMaxCoordinate;
  // A garbage value may not fit in a long, so it is never converted.
  const long cu0 = garbage ? 0 : static_cast<long>(fu0);
  const long cv0 = garbage ? 0 : static_cast<long>(fv0);
  const long cu1 = garbage ? 0 : cu0 + static_cast<long>(spanU) - 1;
  const long cv1 = garbage ? 0 : cv0 + static_cast<long>(spanV) - 1;

  Poly piece = poly;
  if (garbage || (cu0 == cu1 && cv0 == cv1)) {
    // Moves a single cell onto [0, 1]: u from 3.25 to 3.75 becomes 0.25 to 0.75. Garbage is
    // shifted too but may still reach past 1.
    const Vector2 shift{fu0, fv0};
    for (int i = 0; i < piece.n; ++i)
      piece.v[i].uv -= shift;
    for (int i = 1; i + 1 < piece.n; ++i) {
      EmitTriangle(texture, piece.v[0], piece.v[i], piece.v[i + 1], perspective, 0);
    }
    return;
  }
  for (long cu = cu0; cu <= cu1; ++cu) {
    // Column strip first, then cells of it: fewer clips than four per cell.
    Poly a, column;
    const auto lo = static_cast<float>(cu);
    const float hi = lo + 1.f;
    // Cuts away what lies left of the column, then what lies right of it. A polygon touching the
    // column only at a point or edge may leave fewer than three vertices and is skipped.
    a.n = ClipPolygon(poly.v, poly.n, a.v, kMaxPoly,
                      [lo](const ClipVertex& v) { return v.uv.x - lo; });
    if (a.n < 3)
      continue;
    column.n = ClipPolygon(a.v, a.n, column.v, kMaxPoly,
                           [hi](const ClipVertex& v) { return hi - v.uv.x; });
    if (column.n < 3)
      continue;
    for (long cv = cv0; cv <= cv1; ++cv) {
      Poly b, cell;
      const auto vlo = static_cast<float>(cv);
      const float vhi = vlo + 1.f;
      b.n = ClipPolygon(column.v, column.n, b.v, kMaxPoly,
                        [vlo](const ClipVertex& v) { return v.uv.y - vlo; });
      if (b.n < 3)
        continue;
      cell.n = ClipPolygon(b.v, b.n, cell.v, kMaxPoly,
                           [vhi](const ClipVertex& v) { return vhi - v.uv.y; });
      if (cell.n < 3)
        continue;
      for (int i = 0; i < cell.n; ++i) {
        cell.v[i].uv -= Vector2{lo, vlo};
        // Interpolation at the cuts can leave a coordinate a rounding step outside the cell, which
        // would sample the opposite edge of a repeating texture.
        cell.v[i].uv = glm::clamp(cell.v[i].uv, Vector2{0.f}, Vector2{1.f});
      }
      for (int i = 1; i + 1 < cell.n; ++i) {
        EmitTriangle(texture, cell.v[0], cell.v[i], cell.v[i + 1], perspective, 0);
      }
    }
  }
}

// Projects to scene pixels with y pointing down. With tanV 1, height 100, depth 2 and y 1, the
// result is (0.5 - 0.25) * 100 = 25, a quarter of the way down. The depth must not be zero, which
// near clipping sees to for any positive near plane.
Vector2 DrawListBuilder::ScreenOf(const ClipVertex& v) const {
  const float z = v.p.z;
  return {(v.p.x / (z * tanH_) * 0.5f + 0.5f) * static_cast<float>(sceneW_),
          (0.5f - v.p.y / (z * tanV_) * 0.5f) * static_cast<float>(sceneH_)};
}

// Must give the same position and flipped v as the direct route in AddTriangles, so that cut and
// uncut neighbours meet.
DrawVertex DrawListBuilder::Project(const ClipVertex& v, bool perspective) const {
  DrawVertex out;
  out.position = perspective ? ScreenOf(v) : Vector2{v.p.x, static_cast<float>(height_) - v.p.y};
  out.color = {ToByte(v.color.x), ToByte(v.color.y), ToByte(v.color.z), ToByte(v.color.w)};
  out.uv = {v.uv.x, 1.f - v.uv.y};
  return out;
}

// Emits the triangle whole or halves its worst edge and recurses. It stops when every edge is
// within the limit, the level is used up or the piece budget has run down to 1; halves still
// pending at that point are emitted unsplit, so no part of the triangle goes missing.
void DrawListBuilder::EmitTriangle(const Texture* texture, const ClipVertex& a, const ClipVertex& b,
                                   const ClipVertex& c, bool perspective, int level) {
  if (perspective && texture && level < kMaxLevels && pieceBudget_ > 1) {
    // Along an edge whose ends lie at depths z0 < z1, affine texturing draws the texture's
    // midpoint edge × (z1 − z0) / (2 (z1 + z0)) pixels from where it belongs; split the worst
    // edge while that exceeds the limit.
    const ClipVertex* v[3] = {&a, &b, &c};
    const Vector2 s[3] = {ScreenOf(a), ScreenOf(b), ScreenOf(c)};
    int worst = -1;
    // Starting at the limit means that only an edge above it can be chosen, and worst stays -1
    // when none is.
    float worstError = maxAffineError_;
    for (int e = 0; e < 3; ++e) {
      const ClipVertex& p = *v[e];
      const ClipVertex& q = *v[(e + 1) % 3];
      const float zMin = std::min(p.p.z, q.p.z);
      const float zMax = std::max(p.p.z, q.p.z);
      const float error =
          glm::length(s[e] - s[(e + 1) % 3]) * (zMax - zMin) / (2.f * (zMax + zMin));
      if (error > worstError) {
        worstError = error;
        worst = e;
      }
    }
    if (worst >= 0) {
      const ClipVertex& p = *v[worst];
      const ClipVertex& q = *v[(worst + 1) % 3];
      const ClipVertex& r = *v[(worst + 2) % 3];
      ClipVertex mid;
      // Halved in camera space, where texture coordinates vary linearly, so the new vertex carries
      // the exact texture position. Its screen position is generally not the middle of the
      // projected edge.
      mid.p = (p.p + q.p) * 0.5f;
      mid.uv = (p.uv + q.uv) * 0.5f;
      mid.color = (p.color + q.color) * 0.5f;
      // Both halves list their vertices in the parent's order, which preserves the winding.
      EmitTriangle(texture, p, mid, r, perspective, level + 1);
      EmitTriangle(texture, mid, q, r, perspective, level + 1);
      return;
    }
  }
  // Counts emitted triangles, not splits; AddTriangles resets it for each source triangle that
  // takes this route.
  --pieceBudget_;
  BeginCommand(texture);
  DrawList& list = *list_;
  DrawCommand& cmd = list.commands.back();
  const auto base = static_cast<std::uint32_t>(list.vertices.size()) - cmd.firstVertex;
  list.vertices.push_back(Project(a, perspective));
  list.vertices.push_back(Project(b, perspective));
  list.vertices.push_back(Project(c, perspective));
  list.indices.push_back(base);
  list.indices.push_back(base + 1);
  list.indices.push_back(base + 2);
  cmd.vertexCount += 3;
  cmd.indexCount += 3;
}

// Makes sure the last command can take triangles with this texture, joining it when the texture
// matches. Only the last command is considered, because joining an earlier one would change the
// drawing order.
void DrawListBuilder::BeginCommand(const Texture* texture) {
  DrawList& list = *list_;
  // Stops pixel items from joining a scene command. If the scene closed with 5 commands, the first
  // pixel triangle finds 5 > 5 false and opens a sixth, even with the same texture.
  const std::size_t passStart = inScene_ ? 0 : list.sceneCommandCount;
  if (list.commands.size() > passStart && list.commands.back().texture == texture)
    return;
  DrawCommand cmd;
  cmd.texture = texture;
  cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
  cmd.firstVertex = static_cast<std::uint32_t>(list.vertices.size());
  list.commands.push_back(cmd);
}

}  // namespace kelvo::render

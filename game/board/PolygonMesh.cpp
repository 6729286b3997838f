/*
 * Turns an authored outline and colour into a flat mesh and gives the same outline to the listed
 * colliders. Apply drives it: BuildMesh makes one vertex per outline point, and Triangulate
 * supplies indices into those points. Both are static and keep no state, so they can be used
 * without a component.
 */
#include "game/board/PolygonMesh.h"

#include <cmath>

#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/render/MeshFilter.h"

namespace Pellora {
namespace {

// Twice the signed area of triangle (o, a, b), positive for a left turn: (0,0), (1,0), (0,1) gives
// 1.
float Cross(const kelvo::Vector2& o, const kelvo::Vector2& a, const kelvo::Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum in which j trails i, starting at the last point so the closing edge is counted.
// Positive means counter-clockwise.
float SignedArea(const std::vector<kelvo::Vector2>& p) {
  float area = 0.f;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    area += p[j].x * p[i].y - p[i].x * p[j].y;
  return area * 0.5f;
}

// Inside or on the edge of the counter-clockwise triangle (a, b, c).
bool InTriangle(const kelvo::Vector2& p, const kelvo::Vector2& a, const kelvo::Vector2& b,
                const kelvo::Vector2& c) {
  // The tolerance counts a point on an edge as inside, so no ear is cut across a vertex that
  // touches it.
  constexpr float eps = 1e-7f;
  return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

}  // namespace

void PolygonMesh::Awake() {
  Apply();
}

void PolygonMesh::Apply() {
  if (auto* filter = gameObject().GetComponent<kelvo::render::MeshFilter>())
    filter->SetMesh(BuildMesh(outline, color));
  for (const auto& ref : colliders) {
    if (auto* c = ref.Get())
      c->SetPoints(outline);
  }
}

std::vector<int> PolygonMesh::Triangulate(const std::vector<kelvo::Vector2>& outline) {
  std::vector<int> triangles;
  if (outline.size() < 3)
    return triangles;
  const float area = SignedArea(outline);
  if (std::fabs(area) < 1e-9f)
    return triangles;
  // Work on a counter-clockwise ring of indices into the outline.
  std::vector<int> ring(outline.size());
  // A clockwise outline is read backwards: four points give the ring 3, 2, 1, 0.
  for (std::size_t i = 0; i < ring.size(); ++i)
    ring[i] = static_cast<int>(area > 0.f ? i : outline.size() - 1 - i);

  // Bounds the attempts, since a self-crossing outline may offer no ear and would loop for ever.
  // Five points allow 25 attempts.
  std::size_t guard = ring.size() * ring.size();
  std::size_t i = 0;
  while (ring.size() > 3 && guard-- > 0) {
    const std::size_t n = ring.size();
    const int ia = ring[(i + n - 1) % n], ib = ring[i % n], ic = ring[(i + 1) % n];
    const kelvo::Vector2 &a = outline[ia], &b = outline[ib], &c = outline[ic];
    // A reflex or straight corner cannot be an ear; a convex one still has to hold no other ring
    // vertex.
    bool ear = Cross(a, b, c) > 1e-9f;
    for (std::size_t k = 0; ear && k < n; ++k) {
      const int ip = ring[k];
      if (ip != ia && ip != ib && ip != ic && InTriangle(outline[ip], a, b, c))
        ear = false;
    }
    if (ear) {
      triangles.insert(triangles.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % n));
      // After the erase the same index names the next corner; it wraps to 0 when the last entry
      // was cut.
      i = i % ring.size();
    } else {
      i = (i + 1) % n;
    }
  }
  if (ring.size() == 3)
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
  else
    kelvo::Log::Warning(
        "PolygonMesh: the outline is not a simple polygon; part of it is not drawn");
  return triangles;
}

std::shared_ptr<kelvo::render::Mesh> PolygonMesh::BuildMesh(
    const std::vector<kelvo::Vector2>& outline, const kelvo::Color& color) {
  auto mesh = std::make_shared<kelvo::render::Mesh>("Polygon");
  std::vector<kelvo::Vector3> vertices;
  vertices.reserve(outline.size());
  // Vertices keep the outline's order, because the triangle indices refer to it.
  for (const kelvo::Vector2& p : outline)
    vertices.push_back({p.x, p.y, 0.f});
  const std::vector<kelvo::Color32> colors(outline.size(), kelvo::Color32::FromColor(color));
  mesh->SetVertices(vertices);
  mesh->SetTriangles(Triangulate(outline));
  mesh->SetColors32(colors);
  // Triangles come out counter-clockwise for either winding, so the normals of all outlines face
  // the same way.
  mesh->RecalculateNormals();
  return mesh;
}

void PolygonMesh::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<PolygonMesh>("PolygonMesh")
      .Field("outline", &PolygonMesh::outline)
      .Field("color", &PolygonMesh::color)
      .Field("colliders", &PolygonMesh::colliders);
}

}  // namespace Pellora

/*
 * Stores mesh data in separate arrays and raises a version number with each accepted change, which
 * lets MeshRenderer notice that its cached copy is out of date. Vertices go in before triangles,
 * because indices are checked against the current vertex count.
 */
#include "kelvo/render/Mesh.h"

#include <algorithm>

#include "kelvo/core/Log.h"

namespace kelvo::render {

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  uvs_.clear();
  colors_.clear();
  normals_.clear();
  bounds_ = {};
  ++version_;
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  // Also raises the version, so it is not raised here.
  RecalculateBounds();
}

void Mesh::SetTriangles(std::span<const int> triangles) {
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh " + name_ + ": triangle list length " + std::to_string(triangles.size()) +
               " is not a multiple of 3");
    return;
  }
  const int n = VertexCount();
  // All indices are checked before anything is assigned, so a rejected list leaves the old
  // triangles and version untouched.
  for (int i : triangles) {
    if (i < 0 || i >= n) {
      Log::Error("Mesh " + name_ + ": triangle index " + std::to_string(i) +
                 " is out of bounds for " + std::to_string(n) + " vertices");
      return;
    }
  }
  triangles_.assign(triangles.begin(), triangles.end());
  ++version_;
}

void Mesh::SetUVs(std::span<const Vector2> uvs) {
  uvs_.assign(uvs.begin(), uvs.end());
  ++version_;
}

void Mesh::SetColors32(std::span<const Color32> colors) {
  colors_.assign(colors.begin(), colors.end());
  ++version_;
}

void Mesh::SetColors(std::span<const Color> colors) {
  colors_.resize(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i)
    colors_[i] = Color32::FromColor(colors[i]);
  ++version_;
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
  normals_.assign(normals.begin(), normals.end());
  ++version_;
}

// The cross product's length is twice the triangle's area, so larger triangles weigh more in a
// shared vertex's normal.
void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3{0.f});
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const auto a = static_cast<std::size_t>(triangles_[t]);
    const auto b = static_cast<std::size_t>(triangles_[t + 1]);
    const auto c = static_cast<std::size_t>(triangles_[t + 2]);
    // Left-handed: a clockwise triangle seen from the front faces the viewer (-z).
    const Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) {
    const float len = glm::length(n);
    // Vertices in no triangle, or only in degenerate ones, get a zero normal instead of a division
    // by zero.
    n = len > 1e-12f ? n / len : Vector3{0.f};
  }
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
  } else {
    // Starting from a vertex rather than zero keeps the origin out of the box. From -1 to 3 on an
    // axis gives centre 1 and extent 2.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
  }
  ++version_;
}

}  // namespace kelvo::render

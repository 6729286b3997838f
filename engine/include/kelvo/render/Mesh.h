#pragma once
// Triangle mesh data in a renderer's local space: positions, triangles (three indices each, any
// winding; no face is culled), texture coordinates, 8-bit vertex colours and normals. Shared
// between filters through std::shared_ptr; setters copy into storage that is kept, so
// rewriting a mesh of the same size each frame allocates nothing.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kelvo/core/Math.h"

namespace kelvo::render {

/// Axis-aligned box.
struct Bounds {
  Vector3 center{0.f};
  Vector3 extents{0.f};  // half the size
  Vector3 Size() const { return extents * 2.f; }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// Removes every vertex attribute and triangle (storage kept).
  void Clear();

  void SetVertices(std::span<const Vector3> vertices);
  /// Indices into the vertices, three a triangle. Indices out of range are dropped with an
  /// error (the whole list), as are lists whose length is not a multiple of 3.
  void SetTriangles(std::span<const int> triangles);
  void SetUVs(std::span<const Vector2> uvs);
  void SetColors32(std::span<const Color32> colors);
  void SetColors(std::span<const Color> colors);
  void SetNormals(std::span<const Vector3> normals);
  /// Area-weighted vertex normals from the triangles.
  void RecalculateNormals();
  void RecalculateBounds();

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<int>& Triangles() const { return triangles_; }
  /// Empty, or one per vertex.
  const std::vector<Vector2>& UVs() const { return uvs_; }
  /// Empty (white), or one per vertex.
  const std::vector<Color32>& Colors32() const { return colors_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  /// Bounds of the vertices, updated by SetVertices and RecalculateBounds.
  const Bounds& GetBounds() const { return bounds_; }
  /// Bumped on every change.
  std::uint64_t Version() const { return version_; }

 private:
  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vector2> uvs_;
  std::vector<Color32> colors_;
  std::vector<Vector3> normals_;
  Bounds bounds_;
  std::uint64_t version_ = 0;
};

}  // namespace kelvo::render

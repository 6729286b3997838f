#pragma once
// A convex prism in world space: the affine image of a convex polygon (local xy, counter-clockwise)
// extruded along local z. Boxes, convex polygon prisms and the triangles of concave ones are all
// pieces, and so is a query box. Contact within kContactSlop counts as no contact throughout.

#include <algorithm>
#include <cmath>
#include <span>

#include "kelvo/core/Math.h"
#include "physics/SmallVector.h"

namespace kelvo::physics::detail {

inline constexpr float kContactSlop = 1e-5f;

struct Aabb {
  Vector3 min{0.f};
  Vector3 max{0.f};

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  void Grow(const Aabb& o) {
    min = glm::min(min, o.min);
    max = glm::max(max, o.max);
  }
  Vector3 Centre() const { return (min + max) * 0.5f; }
};

/// Half-space n·x <= d (n unit length, pointing out of the piece).
struct Plane {
  Vector3 n{0.f};
  float d = 0.f;
};

class ConvexPiece {
 public:
  /// Builds from a convex counter-clockwise outline of `count` points, z in [z0, z1], placed by
  /// the affine matrix `m`. A degenerate result (zero area or thickness) is left invalid.
  void Build(const Vector2* outline, int count, float z0, float z1, const Matrix4& m);
  /// A box from its centre, half extents and rotation.
  void BuildBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& rotation);

  bool Valid() const { return valid_; }
  int RingSize() const { return n_; }
  const Aabb& Bounds() const { return bounds_; }
  const Vector3& Centre() const { return centre_; }
  /// Corner i: 0..n-1 the bottom ring, n..2n-1 the top ring.
  const Vector3& Vertex(int i) const { return verts_[i]; }
  /// Faces: 0..n-1 the sides (side i spans corners i, i+1), n the bottom, n+1 the top.
  int FaceCount() const { return n_ + 2; }
  const Plane& FacePlane(int f) const { return planes_[f]; }
  /// Corners of face f in order around it; returns their count (at most n).
  int FaceLoop(int f, int* out) const;
  /// Edges: 0..n-1 bottom ring, n..2n-1 top ring, 2n..3n-1 the extrusion edges.
  int EdgeCount() const { return 3 * n_; }
  void Edge(int e, int& a, int& b) const;

  /// Projection interval on `axis`.
  void Project(const Vector3& axis, float& lo, float& hi) const {
    if (parallelepiped_) {
      const float c = glm::dot(centre_, axis);
      const float r = std::fabs(glm::dot(half_[0], axis)) + std::fabs(glm::dot(half_[1], axis)) +
                      std::fabs(glm::dot(half_[2], axis));
      lo = c - r;
      hi = c + r;
      return;
    }
    ProjectRing(axis, lo, hi);
  }
  /// Projection interval on face axis k (FaceAxes()[k]): kept from the build for built pieces.
  void ProjectOnFaceAxis(std::size_t k, float& lo, float& hi) const {
    if (k < faceSpans_.size()) {
      lo = faceSpans_[k].x;
      hi = faceSpans_[k].y;
      return;
    }
    Project(faceAxes_[k], lo, hi);
  }
  /// Project for an axis level in z (z exactly zero), without the terms that zero removes: the
  /// same interval. Overlap of two upright pieces meets only such axes besides z.
  void ProjectLevel(const Vector3& axis, float& lo, float& hi) const {
    if (parallelepiped_) {
      const float c = centre_.x * axis.x + centre_.y * axis.y;
      const float r = std::fabs(half_[0].x * axis.x + half_[0].y * axis.y) +
                      std::fabs(half_[1].x * axis.x + half_[1].y * axis.y) +
                      std::fabs(half_[2].x * axis.x + half_[2].y * axis.y);
      lo = c - r;
      hi = c + r;
      return;
    }
    lo = hi = verts_[0].x * axis.x + verts_[0].y * axis.y;
    for (int i = 1; i < n_; ++i) {
      const float s = verts_[i].x * axis.x + verts_[i].y * axis.y;
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    const float e = extrusion_.x * axis.x + extrusion_.y * axis.y;
    if (e < 0.f) {
      lo += e;
    } else {
      hi += e;
    }
  }
  /// Project on world z of an upright piece: its ring lies at one depth, so no corner is read
  /// but the first.
  void ProjectUprightZ(float& lo, float& hi) const {
    if (parallelepiped_) {
      const float r = std::fabs(half_[0].z) + std::fabs(half_[1].z) + std::fabs(half_[2].z);
      lo = centre_.z - r;
      hi = centre_.z + r;
      return;
    }
    lo = hi = verts_[0].z;
    if (extrusion_.z < 0.f) {
      lo += extrusion_.z;
    } else {
      hi += extrusion_.z;
    }
  }
  /// Extruded exactly along world z from a ring at one depth (what lies flat on the board, and
  /// boxes turned only about z): the crosses of two such pieces' edges repeat their face axes.
  bool Upright() const { return upright_; }
  /// Distinct face normals and edge directions, for separating-axis tests.
  std::span<const Vector3> FaceAxes() const { return faceAxes_; }
  std::span<const Vector3> EdgeAxes() const { return edgeAxes_; }

  /// Per edge of FaceLoop(f), in its order: the unit normal in the face's plane pointing out of
  /// the face (zero for an edge of no length). Worked out on first use after a build.
  const Vector3* FaceEdgeNormals(int f) const {
    CacheFeatures();
    return faceEdgeNormals_.data() + faceEdgeFirst_[std::size_t(f)];
  }
  /// Edge e's unit direction (xyz, zero for an edge of no length) and length (w). Worked out on
  /// first use after a build.
  const Vector4& EdgeFrame(int e) const {
    CacheFeatures();
    return edgeFrames_[std::size_t(e)];
  }

  /// Fetches what a sphere sweep reads of the piece (its head, bounds, planes and corners).
  void PrefetchForSweep() const {
    const char* head = reinterpret_cast<const char*>(this);
    __builtin_prefetch(head);
    __builtin_prefetch(reinterpret_cast<const char*>(&bounds_ + 1) - 1);
    const char* from = reinterpret_cast<const char*>(&planes_);
    const char* to = reinterpret_cast<const char*>(&verts_ + 1);
    for (; from < to; from += 64)
      __builtin_prefetch(from);
    __builtin_prefetch(to - 1);
  }

 private:
  void Finish();
  void ProjectRing(const Vector3& axis, float& lo, float& hi) const;
  void CacheFeatures() const {
    if (!featuresCached_)
      BuildFeatureCache();
  }
  void BuildFeatureCache() const;

  // What the overlap tests read first, then the rest.
  int n_ = 0;
  bool valid_ = false;
  bool parallelepiped_ = false;  // projection by centre and half vectors
  bool upright_ = false;
  Vector3 centre_{0.f};
  Vector3 half_[3] = {Vector3{0.f}, Vector3{0.f}, Vector3{0.f}};
  Vector3 extrusion_{0.f};
  Aabb bounds_;
  // In place up to a box's size (a ring of four).
  static constexpr std::size_t kRing = 4;
  SmallVector<Vector3, kRing + 1> faceAxes_;
  SmallVector<Vector2, kRing + 1> faceSpans_;  // per face axis: the projection interval (lo, hi)
  SmallVector<Vector3, kRing + 1> edgeAxes_;
  SmallVector<Plane, kRing + 2> planes_;
  SmallVector<Vector3, 2 * kRing> verts_;
  // What sphere sweeps and point distances test per face edge and per edge, kept from their
  // first use until the next build.
  mutable bool featuresCached_ = false;
  mutable std::vector<Vector3> faceEdgeNormals_;
  mutable std::vector<int> faceEdgeFirst_;  // per face: its first entry in faceEdgeNormals_
  mutable std::vector<Vector4> edgeFrames_;
};

/// Whether two pieces overlap by more than kContactSlop.
bool Overlap(const ConvexPiece& a, const ConvexPiece& b);
/// Overlap of two upright pieces (the board's slabs and outlines), its dot products without the
/// terms that the axes' exact zeros remove: the same answer.
bool OverlapUpright(const ConvexPiece& a, const ConvexPiece& b);

/// First moment piece `a`, moving along the unit `dir`, overlaps `b` by more than the slop.
struct SweepResult {
  bool hit = false;
  bool startsInside = false;  // overlapping at distance 0 already
  float distance = 0.f;
  Vector3 normal{0.f};  // from b towards a, against dir
};
SweepResult Sweep(const ConvexPiece& a, const Vector3& dir, float maxDistance,
                  const ConvexPiece& b);

/// Contact point of `a` moved by `offset` touching `b` along `normal` (from b towards a).
Vector3 ContactPoint(const ConvexPiece& a, const Vector3& offset, const ConvexPiece& b,
                     const Vector3& normal);

/// A ray (unit dir) against a piece: the entry on its surface, when it enters by more than the
/// slop. startsInside is set (and no hit) when the origin lies inside.
struct RayResult {
  bool hit = false;
  bool startsInside = false;
  float distance = 0.f;
  Vector3 normal{0.f};
};
RayResult Ray(const Vector3& origin, const Vector3& dir, float maxDistance, const ConvexPiece& p);

/// A sphere (centre, radius) moving along the unit dir; overlap means penetration beyond the slop.
RayResult SphereSweep(const Vector3& centre, float radius, const Vector3& dir, float maxDistance,
                      const ConvexPiece& p, Vector3& point);
/// SphereSweep without its shortcut for motions along z, which must answer the same (for tests).
RayResult SphereSweepGeneral(const Vector3& centre, float radius, const Vector3& dir,
                             float maxDistance, const ConvexPiece& p, Vector3& point);

/// Distance from a point to the piece (0 inside), with the closest point.
float DistanceTo(const ConvexPiece& p, const Vector3& point, Vector3& closest);

}  // namespace kelvo::physics::detail

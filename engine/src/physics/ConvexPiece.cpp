#include "physics/ConvexPiece.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kelvo::physics::detail {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kParallel = 1e-6f;    // |dot| above 1 - this: the same axis
constexpr float kFeatureTol = 1e-4f;  // points this close to a support plane belong to it
constexpr int kMaxClip = 64;

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class Axes>
bool AddAxis(Axes& axes, const Vector3& v) {
  const float len2 = glm::dot(v, v);
  if (len2 < 1e-20f)
    return false;
  const Vector3 a = v / std::sqrt(len2);
  for (const Vector3& o : axes) {
    if (std::fabs(glm::dot(o, a)) > 1.f - kParallel)
      return false;
  }
  axes.push_back(a);
  return true;
}

bool Separated(const ConvexPiece& a, const ConvexPiece& b, const Vector3& axis) {
  float aLo, aHi, bLo, bHi;
  a.Project(axis, aLo, aHi);
  b.Project(axis, bLo, bHi);
  return aHi - bLo <= kContactSlop || bHi - aLo <= kContactSlop;
}

/// Unit cross product of two edge directions, or false when they are parallel.
bool EdgeCross(const Vector3& ea, const Vector3& eb, Vector3& out) {
  const Vector3 c = glm::cross(ea, eb);
  const float len2 = glm::dot(c, c);
  if (len2 < 1e-10f)
    return false;
  out = c / std::sqrt(len2);
  return true;
}

/// Whether q (near the plane of face f) projects inside the face polygon, within tol.
bool InsideFace(const ConvexPiece& p, int f, const Vector3& q, float tol) {
  int loop[kMaxClip];
  const int k = p.FaceLoop(f, loop);
  const Vector3* en = p.FaceEdgeNormals(f);
  for (int i = 0; i < k; ++i) {
    // A zero normal (an edge of no length) never refuses.
    if (glm::dot(en[i], q - p.Vertex(loop[i])) > tol)
      return false;
  }
  return true;
}

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& x) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 < 1e-20f)
    return a;
  const float s = std::clamp(glm::dot(x - a, ab) / len2, 0.f, 1.f);
  return a + ab * s;
}

/// Points of the support feature (face, edge or corner) of `p` in direction d, moved by offset.
int SupportFeature(const ConvexPiece& p, const Vector3& d, const Vector3& offset, Vector3* out) {
  int bestFace = 0;
  float bestDot = -kInf;
  for (int f = 0; f < p.FaceCount(); ++f) {
    const float dd = glm::dot(p.FacePlane(f).n, d);
    if (dd > bestDot)
      bestDot = dd, bestFace = f;
  }
  if (bestDot > 1.f - kFeatureTol) {
    int loop[kMaxClip];
    const int k = std::min(p.FaceLoop(bestFace, loop), kMaxClip / 2);
    for (int i = 0; i < k; ++i)
      out[i] = p.Vertex(loop[i]) + offset;
    return k;
  }
  float top = -kInf;
  int topVertex = 0;
  for (int i = 0; i < 2 * p.RingSize(); ++i) {
    const float s = glm::dot(p.Vertex(i), d);
    if (s > top)
      top = s, topVertex = i;
  }
  for (int e = 0; e < p.EdgeCount(); ++e) {
    int a, b;
    p.Edge(e, a, b);
    if (glm::dot(p.Vertex(a), d) > top - kFeatureTol &&
        glm::dot(p.Vertex(b), d) > top - kFeatureTol) {
      out[0] = p.Vertex(a) + offset;
      out[1] = p.Vertex(b) + offset;
      return 2;
    }
  }
  out[0] = p.Vertex(topVertex) + offset;
  return 1;
}

/// Clips a convex polygon (or segment, or point) against the planes of `p` moved by offset,
/// each loosened by slack. Returns the remaining point count in `pts`.
int ClipAgainst(Vector3* pts, int k, const ConvexPiece& p, const Vector3& offset, float slack) {
  std::array<Vector3, kMaxClip> tmp;
  for (int f = 0; f < p.FaceCount() && k > 0; ++f) {
    const Plane& pl = p.FacePlane(f);
    const float d = pl.d + glm::dot(pl.n, offset) + slack;
    if (k == 1) {
      if (glm::dot(pl.n, pts[0]) > d)
        k = 0;
      continue;
    }
    int m = 0;
    const int edges = k == 2 ? 1 : k;
    for (int i = 0; i < edges; ++i) {
      const Vector3& a = pts[i];
      const Vector3& b = pts[(i + 1) % k];
      const float da = glm::dot(pl.n, a) - d;
      const float db = glm::dot(pl.n, b) - d;
      if (da <= 0.f && m < kMaxClip)
        tmp[m++] = a;
      if ((da < 0.f) != (db < 0.f) && da != db && m < kMaxClip) {
        tmp[m++] = a + (b - a) * (da / (da - db));
      }
      if (k == 2 && db <= 0.f && m < kMaxClip)
        tmp[m++] = b;
    }
    k = m;
    std::copy(tmp.begin(), tmp.begin() + m, pts);
  }
  return k;
}

bool Average(const Vector3* pts, int k, Vector3& out) {
  if (k <= 0)
    return false;
  Vector3 sum{0.f};
  for (int i = 0; i < k; ++i)
    sum += pts[i];
  out = sum / float(k);
  return true;
}

/// Where a sphere of radius r moving from c along the unit dir first meets the edge from a along
/// the unit u over len, when that is before `before` (infinity otherwise); the normal is only
/// worked out then.
float RayCylinder(const Vector3& c, const Vector3& dir, const Vector3& a, const Vector3& u,
                  float len, float r, float before, Vector3& normal) {
  if (len < 1e-12f)
    return kInf;
  const Vector3 m = c - a;
  const Vector3 dp = dir - u * glm::dot(dir, u);
  const Vector3 mp = m - u * glm::dot(m, u);
  const float qa = glm::dot(dp, dp);
  if (qa < 1e-12f)
    return kInf;
  const float qb = 2.f * glm::dot(mp, dp);
  const float qc = glm::dot(mp, mp) - r * r;
  const float disc = qb * qb - 4.f * qa * qc;
  if (disc < 0.f)
    return kInf;
  const float t = (-qb - std::sqrt(disc)) / (2.f * qa);
  if (t < 0.f || !(t < before))
    return kInf;
  const float s = glm::dot(m + dir * t, u);
  if (s < 0.f || s > len)
    return kInf;
  normal = glm::normalize(mp + dp * t);
  return t;
}

/// As RayCylinder, for the corner v.
float RaySphere(const Vector3& c, const Vector3& dir, const Vector3& v, float r, float before,
                Vector3& normal) {
  const Vector3 m = c - v;
  const float b = glm::dot(m, dir);
  const float cc = glm::dot(m, m) - r * r;
  const float disc = b * b - cc;
  if (disc < 0.f)
    return kInf;
  const float t = -b - std::sqrt(disc);
  if (t < 0.f || !(t < before))
    return kInf;
  normal = glm::normalize(m + dir * t);
  return t;
}

/// RayCylinder for a motion along z (dir.x and dir.y zero) and an edge across it (u.z zero):
/// the terms those zeros remove are left out, so the answer is the same.
float RayCylinderAlongZ(const Vector3& c, float dz, const Vector3& a, const Vector3& u, float len,
                        float r, float before, Vector3& normal) {
  if (len < 1e-12f)
    return kInf;
  const Vector3 m = c - a;
  const float mu = m.x * u.x + m.y * u.y;
  const float mx = m.x - u.x * mu, my = m.y - u.y * mu;
  const float qb = 2.f * (m.z * dz);
  const float qc = ((mx * mx + my * my) + m.z * m.z) - r * r;
  const float disc = qb * qb - 4.f * qc;
  if (disc < 0.f)
    return kInf;
  const float t = (-qb - std::sqrt(disc)) / 2.f;
  if (t < 0.f || !(t < before))
    return kInf;
  if (mu < 0.f || mu > len)
    return kInf;
  normal = glm::normalize(Vector3(mx, my, m.z + dz * t));
  return t;
}

}  // namespace

void ConvexPiece::Build(const Vector2* outline, int count, float z0, float z1, const Matrix4& m) {
  featuresCached_ = false;
  n_ = count;
  valid_ = false;
  parallelepiped_ = false;
  upright_ = false;
  verts_.resize(2 * std::size_t(count));
  planes_.resize(std::size_t(count) + 2);
  faceAxes_.clear();
  edgeAxes_.clear();
  faceSpans_.clear();
  if (count < 3)
    return;
  // At most a side's and the cap's (the extrusion's) each: one allocation, not one per doubling.
  faceAxes_.reserve(std::size_t(count) + 1);
  edgeAxes_.reserve(std::size_t(count) + 1);
  faceSpans_.reserve(std::size_t(count) + 1);
  for (int i = 0; i < count; ++i) {
    verts_[i] = Vector3(m * Vector4(outline[i].x, outline[i].y, z0, 1.f));
    verts_[count + i] = Vector3(m * Vector4(outline[i].x, outline[i].y, z1, 1.f));
  }
  Finish();
}

void ConvexPiece::BuildBox(const Vector3& centre, const Vector3& h, const Quaternion& rotation) {
  // The general build, without its searches: a query box is made for every query.
  const Vector3 ax[3] = {rotation * Vector3(1.f, 0.f, 0.f), rotation * Vector3(0.f, 1.f, 0.f),
                         rotation * Vector3(0.f, 0.f, 1.f)};
  featuresCached_ = false;
  n_ = 4;
  verts_.resize(8);
  planes_.resize(6);
  const float sx[4] = {-1.f, 1.f, 1.f, -1.f}, sy[4] = {-1.f, -1.f, 1.f, 1.f};
  for (int i = 0; i < 4; ++i) {
    const Vector3 ring = centre + ax[0] * (sx[i] * h.x) + ax[1] * (sy[i] * h.y);
    verts_[std::size_t(i)] = ring - ax[2] * h.z;
    verts_[std::size_t(i) + 4] = ring + ax[2] * h.z;
  }
  const Vector3 sideNormals[4] = {-ax[1], ax[0], ax[1], -ax[0]};
  const float sideHalf[4] = {h.y, h.x, h.y, h.x};
  for (int i = 0; i < 4; ++i) {
    planes_[std::size_t(i)] = {sideNormals[i], glm::dot(sideNormals[i], centre) + sideHalf[i]};
  }
  planes_[4] = {-ax[2], glm::dot(-ax[2], centre) + h.z};
  planes_[5] = {ax[2], glm::dot(ax[2], centre) + h.z};
  faceAxes_.assign(ax, ax + 3);
  edgeAxes_.assign(ax, ax + 3);
  extrusion_ = ax[2] * (2.f * h.z);
  centre_ = centre;
  half_[0] = ax[0] * h.x;
  half_[1] = ax[1] * h.y;
  half_[2] = ax[2] * h.z;
  const Vector3 reach = glm::abs(half_[0]) + glm::abs(half_[1]) + glm::abs(half_[2]);
  bounds_ = {centre - reach, centre + reach};
  parallelepiped_ = true;
  upright_ = ax[2].x == 0.f && ax[2].y == 0.f && ax[0].z == 0.f && ax[1].z == 0.f;
  valid_ = Finite(centre) && Finite(reach);
  // Every candidate of the query is tested on these axes first.
  faceSpans_.resize(3);
  for (std::size_t k = 0; k < 3; ++k)
    Project(faceAxes_[k], faceSpans_[k].x, faceSpans_[k].y);
}

void ConvexPiece::Finish() {
  const int n = n_;
  extrusion_ = verts_[n] - verts_[0];
  centre_ = Vector3(0.f);
  for (const Vector3& v : verts_)
    centre_ += v;
  centre_ /= float(verts_.size());
  bounds_.min = bounds_.max = verts_[0];
  for (const Vector3& v : verts_) {
    bounds_.min = glm::min(bounds_.min, v);
    bounds_.max = glm::max(bounds_.max, v);
  }
  // Newell's normal of the ring: robust against collinear neighbours.
  Vector3 ringNormal{0.f};
  for (int i = 0; i < n; ++i)
    ringNormal += glm::cross(verts_[i], verts_[(i + 1) % n]);
  const float ringLen = glm::length(ringNormal);
  const float depth = glm::length(extrusion_);
  if (ringLen < 1e-12f || depth < 1e-9f || !std::isfinite(ringLen + depth))
    return;
  ringNormal /= ringLen;
  if (std::fabs(glm::dot(ringNormal, extrusion_)) < 1e-9f * depth)
    return;  // flattened
  const bool upward = glm::dot(ringNormal, extrusion_) > 0.f;
  planes_[n].n = upward ? -ringNormal : ringNormal;  // bottom faces away from the top
  planes_[n].d = glm::dot(planes_[n].n, verts_[0]);
  planes_[n + 1].n = -planes_[n].n;
  planes_[n + 1].d = glm::dot(planes_[n + 1].n, verts_[n]);
  for (int i = 0; i < n; ++i) {
    const Vector3 edge = verts_[(i + 1) % n] - verts_[i];
    Vector3 normal = glm::cross(edge, extrusion_);
    const float len = glm::length(normal);
    if (len < 1e-20f) {
      planes_[i] = {planes_[n + 1].n, planes_[n + 1].d};  // zero-length side: harmless duplicate
      continue;
    }
    normal /= len;
    if (glm::dot(normal, centre_ - verts_[i]) > 0.f)
      normal = -normal;
    planes_[i] = {normal, glm::dot(normal, verts_[i])};
    AddAxis(faceAxes_, normal);
    AddAxis(edgeAxes_, edge);
  }
  AddAxis(faceAxes_, planes_[n].n);
  AddAxis(edgeAxes_, extrusion_);
  upright_ = extrusion_.x == 0.f && extrusion_.y == 0.f;
  for (int i = 1; i < n && upright_; ++i)
    upright_ = verts_[i].z == verts_[0].z;
  if (n == 4) {
    const Vector3 skew = verts_[0] + verts_[2] - verts_[1] - verts_[3];
    if (glm::dot(skew, skew) < 1e-12f) {
      parallelepiped_ = true;
      half_[0] = (verts_[1] - verts_[0]) * 0.5f;
      half_[1] = (verts_[3] - verts_[0]) * 0.5f;
      half_[2] = extrusion_ * 0.5f;
      centre_ = verts_[0] + half_[0] + half_[1] + half_[2];
    }
  }
  // A built piece meets many others on its own axes; its spans there never change.
  faceSpans_.resize(faceAxes_.size());
  for (std::size_t k = 0; k < faceAxes_.size(); ++k)
    Project(faceAxes_[k], faceSpans_[k].x, faceSpans_[k].y);
  valid_ = true;
}

int ConvexPiece::FaceLoop(int f, int* out) const {
  const int n = n_;
  if (f < n) {
    const int j = (f + 1) % n;
    out[0] = f;
    out[1] = j;
    out[2] = n + j;
    out[3] = n + f;
    return 4;
  }
  const int k = std::min(n, kMaxClip);
  for (int i = 0; i < k; ++i)
    out[i] = f == n ? (n - 1 - i) : n + i;
  return k;
}

void ConvexPiece::Edge(int e, int& a, int& b) const {
  const int n = n_;
  if (e < n) {
    a = e, b = (e + 1) % n;
  } else if (e < 2 * n) {
    a = e, b = n + (e - n + 1) % n;
  } else {
    a = e - 2 * n, b = e - n;
  }
}

void ConvexPiece::BuildFeatureCache() const {
  featuresCached_ = true;
  int loop[kMaxClip];
  faceEdgeFirst_.resize(std::size_t(FaceCount()));
  faceEdgeNormals_.clear();
  for (int f = 0; f < FaceCount(); ++f) {
    faceEdgeFirst_[std::size_t(f)] = int(faceEdgeNormals_.size());
    const int k = FaceLoop(f, loop);
    const Vector3& n = planes_[std::size_t(f)].n;
    Vector3 mid{0.f};
    for (int i = 0; i < k; ++i)
      mid += verts_[std::size_t(loop[i])];
    mid /= float(k);
    for (int i = 0; i < k; ++i) {
      const Vector3& a = verts_[std::size_t(loop[i])];
      const Vector3& b = verts_[std::size_t(loop[(i + 1) % k])];
      Vector3 en = glm::cross(b - a, n);
      const float len2 = glm::dot(en, en);
      if (len2 < 1e-20f) {
        faceEdgeNormals_.emplace_back(0.f);
        continue;
      }
      en /= std::sqrt(len2);
      if (glm::dot(en, mid - a) > 0.f)
        en = -en;
      faceEdgeNormals_.push_back(en);
    }
  }
  edgeFrames_.resize(std::size_t(EdgeCount()));
  for (int e = 0; e < EdgeCount(); ++e) {
    int a, b;
    Edge(e, a, b);
    const Vector3 ab = verts_[std::size_t(b)] - verts_[std::size_t(a)];
    const float len = glm::length(ab);
    edgeFrames_[std::size_t(e)] = len < 1e-12f ? Vector4(0.f) : Vector4(ab / len, len);
  }
}

void ConvexPiece::ProjectRing(const Vector3& axis, float& lo, float& hi) const {
  lo = hi = glm::dot(verts_[0], axis);
  for (int i = 1; i < n_; ++i) {
    const float s = glm::dot(verts_[i], axis);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  const float e = glm::dot(extrusion_, axis);
  if (e < 0.f) {
    lo += e;
  } else {
    hi += e;
  }
}

bool Overlap(const ConvexPiece& a, const ConvexPiece& b) {
  float aLo, aHi, bLo, bHi;
  for (std::size_t k = 0; k < a.FaceAxes().size(); ++k) {
    a.ProjectOnFaceAxis(k, aLo, aHi);
    b.Project(a.FaceAxes()[k], bLo, bHi);
    if (aHi - bLo <= kContactSlop || bHi - aLo <= kContactSlop)
      return false;
  }
  for (std::size_t k = 0; k < b.FaceAxes().size(); ++k) {
    a.Project(b.FaceAxes()[k], aLo, aHi);
    b.ProjectOnFaceAxis(k, bLo, bHi);
    if (aHi - bLo <= kContactSlop || bHi - aLo <= kContactSlop)
      return false;
  }
  // Two upright pieces: every edge cross is z or a side normal again, both tested above.
  if (a.Upright() && b.Upright())
    return !Separated(a, b, Vector3(0.f, 0.f, 1.f));
  Vector3 axis;
  for (const Vector3& ea : a.EdgeAxes()) {
    for (const Vector3& eb : b.EdgeAxes()) {
      if (EdgeCross(ea, eb, axis) && Separated(a, b, axis))
        return false;
    }
  }
  return true;
}

bool OverlapUpright(const ConvexPiece& a, const ConvexPiece& b) {
  // The side axes of an upright piece are level; its cap's is only nearly z, so it is projected
  // in full.
  const auto project = [](const ConvexPiece& p, const Vector3& axis, float& lo, float& hi) {
    if (axis.z == 0.f) {
      p.ProjectLevel(axis, lo, hi);
    } else {
      p.Project(axis, lo, hi);
    }
  };
  float aLo, aHi, bLo, bHi;
  for (std::size_t k = 0; k < a.FaceAxes().size(); ++k) {
    a.ProjectOnFaceAxis(k, aLo, aHi);
    project(b, a.FaceAxes()[k], bLo, bHi);
    if (aHi - bLo <= kContactSlop || bHi - aLo <= kContactSlop)
      return false;
  }
  for (std::size_t k = 0; k < b.FaceAxes().size(); ++k) {
    project(a, b.FaceAxes()[k], aLo, aHi);
    b.ProjectOnFaceAxis(k, bLo, bHi);
    if (aHi - bLo <= kContactSlop || bHi - aLo <= kContactSlop)
      return false;
  }
  a.ProjectUprightZ(aLo, aHi);
  b.ProjectUprightZ(bLo, bHi);
  return !(aHi - bLo <= kContactSlop || bHi - aLo <= kContactSlop);
}

SweepResult Sweep(const ConvexPiece& a, const Vector3& dir, float maxDistance,
                  const ConvexPiece& b) {
  float enter = -kInf;
  float exit = kInf;
  Vector3 enterAxis{0.f};
  float enterSpeed = 0.f;
  // Per axis, the open interval of travel in which the projections overlap by more than the slop.
  auto clipSpans = [&](const Vector3& axis, float aLo, float aHi, float bLo, float bHi) {
    const float v = glm::dot(dir, axis);
    if (std::fabs(v) < 1e-9f)
      return aHi - bLo > kContactSlop && bHi - aLo > kContactSlop;
    float t0 = (bLo + kContactSlop - aHi) / v;
    float t1 = (bHi - kContactSlop - aLo) / v;
    if (v < 0.f)
      std::swap(t0, t1);
    if (t0 > enter)
      enter = t0, enterAxis = axis, enterSpeed = v;
    exit = std::min(exit, t1);
    return enter < exit && enter <= maxDistance && exit > 0.f;
  };
  auto clip = [&](const Vector3& axis) {
    float aLo, aHi, bLo, bHi;
    a.Project(axis, aLo, aHi);
    b.Project(axis, bLo, bHi);
    return clipSpans(axis, aLo, aHi, bLo, bHi);
  };
  SweepResult r;
  float aLo, aHi, bLo, bHi;
  for (std::size_t k = 0; k < a.FaceAxes().size(); ++k) {
    a.ProjectOnFaceAxis(k, aLo, aHi);
    b.Project(a.FaceAxes()[k], bLo, bHi);
    if (!clipSpans(a.FaceAxes()[k], aLo, aHi, bLo, bHi))
      return r;
  }
  for (std::size_t k = 0; k < b.FaceAxes().size(); ++k) {
    a.Project(b.FaceAxes()[k], aLo, aHi);
    b.ProjectOnFaceAxis(k, bLo, bHi);
    if (!clipSpans(b.FaceAxes()[k], aLo, aHi, bLo, bHi))
      return r;
  }
  // Two edges level in z cross to exactly z or its opposite, on which clip gives the same
  // interval: the first such cross stands for all of them.
  bool levelCrossDone = false;
  Vector3 axis;
  for (const Vector3& ea : a.EdgeAxes()) {
    for (const Vector3& eb : b.EdgeAxes()) {
      const bool level = ea.z == 0.f && eb.z == 0.f;
      if (level && levelCrossDone)
        continue;
      if (EdgeCross(ea, eb, axis)) {
        levelCrossDone = levelCrossDone || level;
        if (!clip(axis))
          return r;
      }
    }
  }
  r.hit = true;
  if (enter < 0.f) {
    r.startsInside = true;
    r.distance = 0.f;
    r.normal = -dir;
  } else {
    r.distance = enter;
    r.normal = enterSpeed > 0.f ? -enterAxis : enterAxis;
  }
  return r;
}

Vector3 ContactPoint(const ConvexPiece& a, const Vector3& offset, const ConvexPiece& b,
                     const Vector3& normal) {
  constexpr float kSlack = 2e-4f;
  std::array<Vector3, kMaxClip> fa, fb, work;
  const int ka = SupportFeature(a, -normal, offset, fa.data());
  const int kb = SupportFeature(b, normal, Vector3(0.f), fb.data());
  Vector3 out;
  std::copy(fa.begin(), fa.begin() + ka, work.begin());
  if (Average(work.data(), ClipAgainst(work.data(), ka, b, Vector3(0.f), kSlack), out))
    return out;
  std::copy(fb.begin(), fb.begin() + kb, work.begin());
  if (Average(work.data(), ClipAgainst(work.data(), kb, a, offset, kSlack), out))
    return out;
  Vector3 ca{0.f}, cb{0.f};
  Average(fa.data(), ka, ca);
  Average(fb.data(), kb, cb);
  return (ca + cb) * 0.5f;
}

RayResult Ray(const Vector3& origin, const Vector3& dir, float maxDistance, const ConvexPiece& p) {
  RayResult r;
  float tin = -kInf, tout = kInf;  // the exact surface
  float sin = -kInf, sout = kInf;  // shrunk by the slop: decides whether it counts
  int face = -1;
  for (int f = 0; f < p.FaceCount(); ++f) {
    const Plane& pl = p.FacePlane(f);
    const float denom = glm::dot(pl.n, dir);
    const float dist = pl.d - glm::dot(pl.n, origin);  // positive inside
    if (std::fabs(denom) < 1e-12f) {
      if (dist <= kContactSlop)
        return r;
      continue;
    }
    const float t = dist / denom;
    const float s = (dist - kContactSlop) / denom;
    if (denom > 0.f) {
      tout = std::min(tout, t);
      sout = std::min(sout, s);
    } else {
      if (t > tin)
        tin = t, face = f;
      sin = std::max(sin, s);
    }
  }
  if (!(sin < sout) || sout <= 0.f || tin > maxDistance || face < 0)
    return r;
  if (sin < 0.f) {
    r.startsInside = true;
    return r;
  }
  r.hit = true;
  r.distance = std::max(tin, 0.f);
  r.normal = p.FacePlane(face).n;
  return r;
}

float DistanceTo(const ConvexPiece& p, const Vector3& x, Vector3& closest) {
  float best = kInf;
  bool inside = true;
  int loop[kMaxClip];
  for (int f = 0; f < p.FaceCount(); ++f) {
    const Plane& pl = p.FacePlane(f);
    const float h = glm::dot(pl.n, x) - pl.d;
    if (h <= 0.f)
      continue;
    inside = false;
    const Vector3 q = x - pl.n * h;
    if (InsideFace(p, f, q, 0.f)) {
      if (h < best)
        best = h, closest = q;
      continue;
    }
    const int k = p.FaceLoop(f, loop);
    for (int i = 0; i < k; ++i) {
      const Vector3 c = ClosestOnSegment(p.Vertex(loop[i]), p.Vertex(loop[(i + 1) % k]), x);
      const float d = glm::length(x - c);
      if (d < best)
        best = d, closest = c;
    }
  }
  if (inside) {
    closest = x;
    return 0.f;
  }
  return best;
}

namespace {

RayResult SweepSphere(const Vector3& c, float radius, const Vector3& dir, float maxDistance,
                      const ConvexPiece& p, Vector3& point, bool alongZShortcut) {
  RayResult r;
  const float rr = radius - kContactSlop;
  if (rr <= 0.f) {
    r = Ray(c, dir, maxDistance, p);
    point = c + dir * r.distance;
    return r;
  }
  // The start-inside test is skipped where the piece's bounds lie clearly beyond the radius (a
  // tap's sweep starts at the camera's plane, far from every piece); the margin covers the
  // rounding of the exact distance, so the answer is the same either way.
  const Vector3 outside = glm::max(glm::max(p.Bounds().min - c, c - p.Bounds().max), Vector3(0.f));
  const float reach = rr + 1e-4f + 1e-5f * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z));
  Vector3 closest;
  if (glm::dot(outside, outside) <= reach * reach && DistanceTo(p, c, closest) < rr) {
    r.hit = r.startsInside = true;
    r.normal = -dir;
    point = closest;
    return r;
  }
  // The planes pushed out by the radius bound the swept sum; entering through a face's own region
  // is the hit, anywhere else the rounded edges and corners decide.
  float tin = -kInf, tout = kInf;
  int face = -1;
  // Per face (while they fit): whether it faces the motion, and for one along the motion how far
  // the centre lies outside it (NaN for the others).
  const int ring = p.RingSize();
  std::array<bool, kMaxClip + 2> facing;
  std::array<float, kMaxClip + 2> beyond;
  const bool prune = p.FaceCount() <= int(facing.size());
  for (int f = 0; f < p.FaceCount(); ++f) {
    const Plane& pl = p.FacePlane(f);
    const float denom = glm::dot(pl.n, dir);
    const float dist = pl.d + rr - glm::dot(pl.n, c);
    if (prune) {
      facing[std::size_t(f)] = !(denom >= 0.f);
      beyond[std::size_t(f)] = std::numeric_limits<float>::quiet_NaN();
    }
    if (std::fabs(denom) < 1e-12f) {
      if (dist < 0.f)
        return r;
      if (prune)
        beyond[std::size_t(f)] = rr - dist;
      continue;
    }
    const float t = dist / denom;
    if (denom > 0.f) {
      tout = std::min(tout, t);
    } else if (t > tin) {
      tin = t, face = f;
    }
  }
  if (!(tin < tout) || tout < 0.f || tin > maxDistance)
    return r;
  // Swept along z with no side facing the motion (an upright piece, as a tap's sweep through the
  // board meets): what the general tests below decide is known sooner where it is clear.
  bool sideFaces = !prune;
  for (int f = 0; !sideFaces && f < ring; ++f)
    sideFaces = facing[std::size_t(f)];
  const bool alongZ = alongZShortcut && !sideFaces && dir.x == 0.f && dir.y == 0.f &&
                      (dir.z == 1.f || dir.z == -1.f) &&
                      facing[std::size_t(ring)] != facing[std::size_t(ring) + 1];
  // Margins past which the sides' own distances decide what the entry face's edge normals and
  // the rim's quadratics would (a distance, and a difference of squares): far above the rounding
  // of either at this scale.
  float clear = kInf, clearSquared = kInf;
  if (alongZ) {
    const Vector3 far = glm::max(glm::abs(p.Bounds().min), glm::abs(p.Bounds().max));
    const float scale =
        1.f + std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z), far.x, far.y, far.z});
    clear = 1e-4f * scale;
    clearSquared = 1e-4f * scale * scale;
  }
  // Whether the centre lies clearly outside side f (1), clearly inside it (-1), or near it (0).
  const auto sideOf = [&](int f) {
    const float h = beyond[std::size_t(f)];
    return h > clear ? 1 : (h < -clear ? -1 : 0);
  };
  if (tin >= 0.f && face >= 0) {
    const Vector3 q = c + dir * tin;
    const Plane& pl = p.FacePlane(face);
    int entered = alongZ ? -1 : 0;  // -1 inside every side, 1 outside one, 0 unknown
    for (int f = 0; alongZ && f < ring && entered != 1; ++f) {
      const int at = sideOf(f);
      entered = at == 1 ? 1 : (at == 0 ? 0 : entered);
    }
    if (entered == -1 || (entered == 0 && InsideFace(p, face, q - pl.n * rr, 1e-6f))) {
      r.hit = true;
      r.distance = tin;
      r.normal = pl.n;
      point = q - pl.n * rr;
      return r;
    }
  }
  // Only an edge or corner with a face turned against the motion can be met first: the contact
  // normal lies between the normals of the faces beside it and must oppose the motion. (For an
  // upright slab swept along its depth that leaves the near ring: the far ring is met a slab's
  // thickness later, and the depth edges run along the motion.)
  const auto faces = [&](int side, int cap) {
    return !prune || facing[std::size_t(side)] || facing[std::size_t(cap)];
  };
  float best = kInf;
  Vector3 bestNormal{0.f}, n{0.f};
  // Along z, the edges and corners tested are the facing cap's ring alone, in the same order, the
  // edges without the terms that dir's zeros and a level edge's zero remove; an edge on a side
  // the centre lies clearly farther from than the radius cannot be touched, nor its corners.
  if (alongZ) {
    const int first = facing[std::size_t(ring)] ? 0 : ring;
    const auto out = [&](int f) {
      const float h = beyond[std::size_t(f)];
      return (h - rr) * (h + rr) > clearSquared;
    };
    for (int e = first; e < first + ring; ++e) {
      if (out(e - first))
        continue;
      int a, b;
      p.Edge(e, a, b);
      // The edge's frame as the feature cache holds it, worked out again: cheaper than reading
      // the cache, which a tap's sweep meets cold.
      const Vector3 ab = p.Vertex(b) - p.Vertex(a);
      const float len = glm::length(ab);
      const Vector3 u = len < 1e-12f ? Vector3(0.f) : ab / len;
      const float t = u.z == 0.f ? RayCylinderAlongZ(c, dir.z, p.Vertex(a), u, len, rr, best, n)
                                 : RayCylinder(c, dir, p.Vertex(a), u, len, rr, best, n);
      if (t < best)
        best = t, bestNormal = n;
    }
    for (int i = first; i < first + ring; ++i) {
      if (out(i - first) || out((i - first + ring - 1) % ring))
        continue;
      const float t = RaySphere(c, dir, p.Vertex(i), rr, best, n);
      if (t < best)
        best = t, bestNormal = n;
    }
  } else {
    for (int e = 0; e < p.EdgeCount(); ++e) {
      // Bottom ring: side e and the bottom; top ring: side e - n and the top; depth edge from
      // corner i: sides i - 1 and i.
      const bool met = e < ring       ? faces(e, ring)
                       : e < 2 * ring ? faces(e - ring, ring + 1)
                                      : faces((e - 2 * ring + ring - 1) % ring, e - 2 * ring);
      if (!met)
        continue;
      int a, b;
      p.Edge(e, a, b);
      const Vector4& frame = p.EdgeFrame(e);
      const float t = RayCylinder(c, dir, p.Vertex(a), Vector3(frame), frame.w, rr, best, n);
      if (t < best)
        best = t, bestNormal = n;
    }
    for (int i = 0; i < 2 * ring; ++i) {
      // Corner i of a ring: sides i - 1 and i and that ring's cap.
      const int k = i % ring;
      if (!faces((k + ring - 1) % ring, i < ring ? ring : ring + 1) && !faces(k, k))
        continue;
      const float t = RaySphere(c, dir, p.Vertex(i), rr, best, n);
      if (t < best)
        best = t, bestNormal = n;
    }
  }
  if (best > maxDistance)
    return r;
  r.hit = true;
  r.distance = best;
  r.normal = bestNormal;
  point = c + dir * best - bestNormal * rr;
  return r;
}

}  // namespace

RayResult SphereSweep(const Vector3& c, float radius, const Vector3& dir, float maxDistance,
                      const ConvexPiece& p, Vector3& point) {
  return SweepSphere(c, radius, dir, maxDistance, p, point, true);
}

RayResult SphereSweepGeneral(const Vector3& c, float radius, const Vector3& dir, float maxDistance,
                             const ConvexPiece& p, Vector3& point) {
  return SweepSphere(c, radius, dir, maxDistance, p, point, false);
}

}  // namespace kelvo::physics::detail

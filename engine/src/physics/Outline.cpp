/*
 * Turns lists of 2D points into outlines, hulls and triangles, with no state kept between calls.
 * Nearly every decision rests on the sign of one cross product, so winding matters throughout.
 * CleanOutline yields the counter-clockwise order that IsConvex and Triangulate take for granted,
 * while ConvexHull sorts its points and accepts them in any order.
 */
#include "physics/Outline.h"

#include <algorithm>
#include <cmath>

namespace kelvo::physics::detail {

namespace {

// Positive when o, a, b turn left, negative when they turn right, zero when they lie on one line.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vector2>& p) {
  float a = 0.f;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Holds only for a counter-clockwise a, b, c; points on an edge count as inside.
bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  return Cross(a, b, p) >= 0.f && Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f;
}

}  // namespace

std::vector<Vector2> CleanOutline(const std::vector<Vector2>& points) {
  std::vector<Vector2> p;
  for (const Vector2& v : points) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
      return {};
    if (p.empty() || glm::distance(p.back(), v) > 1e-7f)
      p.push_back(v);
  }
  // An outline closed by repeating its first point loses that repeat here.
  while (p.size() > 1 && glm::distance(p.front(), p.back()) <= 1e-7f)
    p.pop_back();
  bool removed = true;
  while (removed && p.size() >= 3) {
    removed = false;
    for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const Vector2& a = p[(i + p.size() - 1) % p.size()];
      const Vector2& c = p[(i + 1) % p.size()];
      // Dividing the cross product by both side lengths gives the sine of the turn, so the
      // tolerance is independent of size: with sides of 10 and 10 the limit is 1e-5.
      const float scale = glm::distance(a, p[i]) * glm::distance(p[i], c);
      if (std::fabs(Cross(a, p[i], c)) <= 1e-7f * scale) {
        // The next point moves into slot i and is skipped by ++i, hence another full pass after
        // any removal.
        p.erase(p.begin() + long(i));
        removed = true;
      }
    }
  }
  if (p.size() < 3)
    return {};
  const float area = SignedArea(p);
  if (std::fabs(area) < 1e-12f)
    return {};
  if (area < 0.f)
    std::reverse(p.begin(), p.end());
  return p;
}

bool IsConvex(const std::vector<Vector2>& ccw) {
  const std::size_t n = ccw.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < 0.f)
      return false;
  }
  return n >= 3;
}

std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
  std::sort(p.begin(), p.end(),
            [](const Vector2& a, const Vector2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3)
    return {};
  std::vector<Vector2> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0.f)
      --k;
    h[k++] = p[i];
  }
  // The bound t protects the finished lower chain from being popped by the upper one.
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0.f)
      --k;
    h[k++] = p[i];
  }
  // The upper chain ends on the starting point again, so the last entry goes. Three collinear
  // points leave k = 3, then two entries, and the result is empty.
  h.resize(k - 1);
  return h.size() >= 3 ? h : std::vector<Vector2>{};
}

std::vector<std::vector<Vector2>> Triangulate(const std::vector<Vector2>& ccw) {
  std::vector<std::vector<Vector2>> out;
  std::vector<Vector2> p = ccw;
  while (p.size() > 3) {
    const std::size_t n = p.size();
    bool clipped = false;
    for (std::size_t i = 0; i < n; ++i) {
      const Vector2& a = p[(i + n - 1) % n];
      const Vector2& b = p[i];
      const Vector2& c = p[(i + 1) % n];
      if (Cross(a, b, c) <= 0.f)
        continue;  // reflex or flat corner
      bool ear = true;
      for (std::size_t j = 0; j < n && ear; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n)
          continue;
        // A repeated vertex at a corner would count as inside and block the ear.
        if (p[j] == a || p[j] == b || p[j] == c)
          continue;
        ear = !InTriangle(p[j], a, b, c);
      }
      if (!ear)
        continue;
      // The corners are copied out before the erase, which invalidates a, b and c.
      out.push_back({a, b, c});
      p.erase(p.begin() + long(i));
      clipped = true;
      break;
    }
    if (!clipped)
      return out;
  }
  if (p.size() == 3 && Cross(p[0], p[1], p[2]) > 0.f)
    out.push_back(p);
  return out;
}

}  // namespace kelvo::physics::detail

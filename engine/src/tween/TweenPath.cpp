/*
 * Builds and samples piecewise paths of offsets from a tween's start value. Punch and Shake fill
 * points with the offset reached at the end of each segment and ends with the matching fraction of
 * the duration; Evaluate finds the segment for a time and eases within it. Both builders finish at
 * zero, so the property returns to where it began.
 */
#include "kelvo/tween/TweenPath.h"

#include <algorithm>
#include <cmath>

#include "kelvo/core/Random.h"

namespace kelvo::tween {

namespace {

// At least two, so there is a first swing and a return. Vibrato 10 over 0.5 s gives 5.
int SegmentCount(int vibrato, float duration) {
  return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Segment i lasts (i + 1) / (N(N + 1) / 2) of the duration.
void TriangularEnds(int n, std::vector<float>& ends) {
  // For n = 4 the total is 10 and the ends are 0.1, 0.3, 0.6 and 1. The last is set to exactly 1
  // to avoid rounding.
  const float total = static_cast<float>(n) * static_cast<float>(n + 1) / 2.f;
  float sum = 0.f;
  for (int i = 0; i < n; ++i) {
    sum += static_cast<float>(i + 1);
    ends.push_back(i == n - 1 ? 1.f : sum / total);
  }
}

}  // namespace

Vector3 TweenPath::Evaluate(float t) const {
  if (points.empty())
    return Vector3{0.f};
  t = std::clamp(t, 0.f, 1.f);
  float begin = 0.f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float end = i < ends.size() ? ends[i] : 1.f;
    if (t <= end || i + 1 == points.size()) {
      // The first segment starts from zero, which is not stored. With ends 0.1 and 0.3, t = 0.2 is
      // halfway through the second.
      const Vector3 from = i == 0 ? Vector3{0.f} : points[i - 1];
      const float span = end - begin;
      const float local = span > 0.f ? std::clamp((t - begin) / span, 0.f, 1.f) : 1.f;
      return from + (points[i] - from) * tween::Evaluate(segmentEase, local);
    }
    begin = end;
  }
  return points.back();
}

TweenPath TweenPath::Punch(const Vector3& punch, float duration, int vibrato, float elasticity) {
  TweenPath path;
  path.segmentEase = Ease::OutQuad;
  const int n = SegmentCount(vibrato, duration);
  const float e = std::clamp(elasticity, 0.f, 1.f);
  const float length = glm::length(punch);
  const Vector3 dir = length > 0.f ? punch / length : Vector3{0.f};
  TriangularEnds(n, path.ends);
  path.points.reserve(n);
  for (int i = 0; i < n; ++i) {
    if (i == 0) {
      path.points.push_back(punch);
    } else if (i == n - 1) {
      path.points.push_back(Vector3{0.f});
    } else {
      // For length 1, n = 4 and elasticity 0.5, the points lie at 1, -0.375, 0.5 and 0 along the
      // punch; elasticity 0 removes the backward swing.
      const float s = length * (1.f - static_cast<float>(i) / static_cast<float>(n));
      path.points.push_back((i & 1) ? -dir * std::min(length, s * e) : dir * std::min(length, s));
    }
  }
  return path;
}

TweenPath TweenPath::Shake(const Vector3& strength, float duration, int vibrato, float randomness,
                           bool fadeOut, bool threeD) {
  TweenPath path;
  path.segmentEase = Ease::Linear;
  const int n = SegmentCount(vibrato, duration);
  if (fadeOut) {
    TriangularEnds(n, path.ends);
  } else {
    for (int i = 0; i < n; ++i) {
      path.ends.push_back(i == n - 1 ? 1.f : static_cast<float>(i + 1) / static_cast<float>(n));
    }
  }
  path.points.reserve(n);
  float angle = Random::Range(0.f, 360.f);
  for (int i = 0; i < n; ++i) {
    if (i == n - 1) {
      path.points.push_back(Vector3{0.f});
      break;
    }
    // Each point lies roughly opposite the last, give or take randomness; with 0 the shake stays
    // on one line.
    if (i > 0)
      angle = angle - 180.f + Random::Range(-randomness, randomness);
    const float magnitude = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(n) : 1.f;
    const float rad = angle * math::kDeg2Rad;
    Vector3 offset{std::cos(rad) * magnitude, std::sin(rad) * magnitude, 0.f};
    if (threeD) {
      offset =
          math::AngleAxis(Random::Range(-randomness, randomness), Vector3{0.f, 1.f, 0.f}) * offset;
    }
    path.points.push_back(offset * strength);
  }
  return path;
}

}  // namespace kelvo::tween

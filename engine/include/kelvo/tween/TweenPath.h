#pragma once
// Offset paths of punch and shake tweens: a chain of segments from offset zero through each
// point in turn, with the segment ends given as fractions of the tween's duration.

#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/tween/Ease.h"

namespace kelvo::tween {

struct TweenPath {
  /// Offset reached at the end of each segment; the last is zero.
  std::vector<Vector3> points;
  /// End of each segment as a fraction of the duration, increasing, the last 1.
  std::vector<float> ends;
  /// Ease within each segment.
  Ease segmentEase = Ease::Linear;

  /// Offset at normalised time t (clamped to [0, 1]).
  Vector3 Evaluate(float t) const;

  /// Punch: N = max(2, int(vibrato × duration)) segments, segment i lasting (i + 1) / (N(N+1)/2)
  /// of the duration; offsets: the full punch, then alternately towards −punch (length
  /// min(|punch|, s × elasticity)) and +punch (min(|punch|, s)) with s = |punch| × (1 − i/N),
  /// last zero; each segment out-quad. Elasticity is clamped to [0, 1].
  static TweenPath Punch(const Vector3& punch, float duration, int vibrato, float elasticity);
  /// Shake: N as for a punch; equal segments, or the punch's timing with fade-out. A random
  /// start angle, each next angle = previous − 180 + random(−r, r) degrees; offset = magnitude ×
  /// (cos a, sin a, 0), turned by random(−r, r) degrees about +y when `threeD`; the magnitude is 1,
  /// or 1 − i/N with fade-out; the last offset zero; linear per segment; each axis scaled by
  /// `strength`. Draws from kelvo::Random.
  static TweenPath Shake(const Vector3& strength, float duration, int vibrato, float randomness,
                         bool fadeOut, bool threeD = true);
};

}  // namespace kelvo::tween

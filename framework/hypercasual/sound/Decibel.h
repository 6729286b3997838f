#pragma once
// Decibel arithmetic that never yields NaN or infinity: non-finite inputs count as the lowest
// float (silence), sums saturate.

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvik::HyperCasual::Decibel {

inline constexpr float Lowest = std::numeric_limits<float>::lowest();

/// `db` when finite, else silence.
inline float Safe(float db) {
  return std::isfinite(db) ? db : Lowest;
}

/// a + b, saturated to the finite range.
inline float Add(float a, float b) {
  const double s = static_cast<double>(Safe(a)) + Safe(b);
  return static_cast<float>(std::clamp<double>(s, Lowest, std::numeric_limits<float>::max()));
}

}  // namespace Orvik::HyperCasual::Decibel

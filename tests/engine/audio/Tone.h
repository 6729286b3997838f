/*
 * Makes stereo sine tones of known pitch and level, alone or wrapped in a clip, and measures what
 * comes out: Rms gives the level over both channels together, ZeroCrossings the pitch as two
 * crossings a cycle.
 */
#pragma once
// Synthetic test signals.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "kelvo/audio/AudioClip.h"

namespace kelvo::audio::test {

/// Interleaved stereo sine of `hz` at `rate`, `frames` long, amplitude `amp`.
inline std::vector<float> Sine(double hz, int rate, std::int64_t frames, float amp = 0.5f) {
  std::vector<float> s(static_cast<std::size_t>(frames) * 2);
  for (std::int64_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amp * std::sin(2 * std::numbers::pi * hz * i / rate));
    s[2 * i] = s[2 * i + 1] = v;
  }
  return s;
}

inline std::shared_ptr<AudioClip> SineClip(double hz, int rate, std::int64_t frames,
                                           const char* name = "tone") {
  return std::make_shared<AudioClip>(name, Sine(hz, rate, frames), rate);
}

inline double Rms(const std::vector<float>& stereo) {
  double sum = 0;
  for (float v : stereo)
    sum += static_cast<double>(v) * v;
  // Empty input gives 0 rather than a division by zero.
  return stereo.empty() ? 0.0 : std::sqrt(sum / stereo.size());
}

/// Sign changes of the left channel.
inline int ZeroCrossings(const std::vector<float>& stereo) {
  int n = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2) {
    // Zero counts as positive, so passing from -0.1 through 0 to 0.1 is one crossing, not two.
    if ((stereo[i - 2] < 0.f) != (stereo[i] < 0.f))
      ++n;
  }
  return n;
}

}  // namespace kelvo::audio::test

#pragma once
// The shared random generator (xorshift128). Seeded from the system's entropy at engine start
// unless a seed is given (`--seed`); tests seed it. Main thread.

#include <cstdint>

namespace kelvo {

class Random {
 public:
  /// Seeds the shared generator; the same seed gives the same sequence.
  static void InitState(int seed);
  /// Seeds from std::random_device; returns the seed, which InitState repeats.
  static int InitFromEntropy();
  /// Integer in [min, max); min when max <= min. Covers the whole 32-bit range without overflow.
  static int Range(int min, int max);
  /// Float in [min, max] (inclusive).
  static float Range(float min, float max);
  /// Float in [0, 1] (inclusive).
  static float Value();
  /// Raw 32 random bits.
  static std::uint32_t NextUInt();

  struct State {
    std::uint32_t s0, s1, s2, s3;
  };
  static State GetState();
  static void SetState(const State& state);
};

}  // namespace kelvo

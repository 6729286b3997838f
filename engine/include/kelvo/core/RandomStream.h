#pragma once
// One xorshift128 generator as a value: the shared generator (Random) is one of these, and code
// that must draw the same sequence off the main thread (the level tools' playouts) owns its own.

#include <cstdint>

namespace kelvo {

class RandomStream {
 public:
  struct State {
    std::uint32_t s0, s1, s2, s3;
  };

  /// The generator before any seeding (the shared one's start-up state).
  RandomStream() = default;
  /// Seeded as Random::InitState(seed) seeds the shared generator.
  explicit RandomStream(int seed) { Seed(seed); }

  /// The same seed gives the same sequence.
  void Seed(int seed);
  /// Integer in [min, max); min when max <= min. Covers the whole 32-bit range without overflow.
  int Range(int min, int max);
  /// Float in [min, max] (inclusive).
  float Range(float min, float max);
  /// Float in [0, 1] (inclusive).
  float Value();
  /// Raw 32 random bits.
  std::uint32_t NextUInt();

  const State& GetState() const { return state; }
  void SetState(const State& s) { state = s; }

 private:
  State state{123456789u, 362436069u, 521288629u, 88675123u};
};

}  // namespace kelvo

#include "kelvo/core/Random.h"

#include <random>

namespace kelvo {
namespace {

Random::State& Shared() {
  static Random::State state{123456789u, 362436069u, 521288629u, 88675123u};
  return state;
}

}  // namespace

void Random::InitState(int seed) {
  // Same recurrence as the classic xorshift seeding: a 32-bit LCG fills the words.
  State& s = Shared();
  s.s0 = static_cast<std::uint32_t>(seed);
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  if ((s.s0 | s.s1 | s.s2 | s.s3) == 0)
    s.s3 = 1;
}

void Random::InitFromEntropy() {
  std::random_device rd;
  InitState(static_cast<int>(rd()));
}

std::uint32_t Random::NextUInt() {
  State& s = Shared();
  std::uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ (t ^ (t >> 8));
  return s.s3;
}

int Random::Range(int min, int max) {
  if (max <= min)
    return min;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  const std::uint64_t r = NextUInt() % span;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

float Random::Value() {
  // 24 bits over [0, 2^24 - 1] so both ends are reachable.
  return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

Random::State Random::GetState() {
  return Shared();
}
void Random::SetState(const State& state) {
  Shared() = state;
}

}  // namespace kelvo

#include "kelvo/core/RandomStream.h"

namespace kelvo {

void RandomStream::Seed(int seed) {
  // Same recurrence as the classic xorshift seeding: a 32-bit LCG fills the words.
  State& s = state;
  s.s0 = static_cast<std::uint32_t>(seed);
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  if ((s.s0 | s.s1 | s.s2 | s.s3) == 0)
    s.s3 = 1;
}

std::uint32_t RandomStream::NextUInt() {
  State& s = state;
  std::uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ (t ^ (t >> 8));
  return s.s3;
}

int RandomStream::Range(int min, int max) {
  if (max <= min)
    return min;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  const std::uint64_t r = NextUInt() % span;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

float RandomStream::Value() {
  // 24 bits over [0, 2^24 - 1] so both ends are reachable.
  return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float RandomStream::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace kelvo

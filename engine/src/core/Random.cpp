/*
 * Static access to a single RandomStream, created on first use, so callers throughout the program
 * advance one shared sequence.
 */
#include "kelvo/core/Random.h"

#include <random>

#include "kelvo/core/RandomStream.h"

namespace kelvo {
namespace {

RandomStream& Shared() {
  static RandomStream stream;
  return stream;
}

}  // namespace

void Random::InitState(int seed) {
  Shared().Seed(seed);
}

// Returns the seed it drew, so that the same sequence can be repeated later by passing that number
// to InitState.
int Random::InitFromEntropy() {
  std::random_device rd;
  const int seed = static_cast<int>(rd());
  InitState(seed);
  return seed;
}

std::uint32_t Random::NextUInt() {
  return Shared().NextUInt();
}

int Random::Range(int min, int max) {
  return Shared().Range(min, max);
}

float Random::Value() {
  return Shared().Value();
}

float Random::Range(float min, float max) {
  return Shared().Range(min, max);
}

Random::State Random::GetState() {
  const RandomStream::State& s = Shared().GetState();
  return {s.s0, s.s1, s.s2, s.s3};
}

void Random::SetState(const State& state) {
  Shared().SetState({state.s0, state.s1, state.s2, state.s3});
}

}  // namespace kelvo

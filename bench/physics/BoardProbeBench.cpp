// Query costs on the dense board of ProbeBoard.h (1 000 tapes, 20 concave pictures): the probes
// a level load runs for every tape and the queries of one tap, each with the broad phase and by
// testing every collider (broad:0), so the two can be compared on the same board.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "physics/ProbeBoard.h"

namespace {

using namespace kelvo;
using namespace kelvo::physics;
using kelvo::bench::Board;
using kelvo::bench::kBoard;
using kelvo::bench::Tape;

Board& TheBoard() {
  static std::unique_ptr<Board> board = std::make_unique<Board>();
  return *board;
}

void LoadProbes(benchmark::State& state) {
  Board& b = TheBoard();
  b.World().SetBroadPhase(state.range(0) != 0);
  int sum = 0;
  for (auto _ : state) {
    for (const Tape& t : b.tapes)
      sum += b.LoadProbes(t);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["results"] = double(sum) / double(state.iterations());
  b.World().SetBroadPhase(true);
}
BENCHMARK(LoadProbes)->ArgName("broad")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/// The load probes when some unrelated transform moves before each tape's probes (a tape's
/// arrow does), so every tape's probes first re-check the colliders' change counters.
void LoadProbesWithMovesBetween(benchmark::State& state) {
  Board& b = TheBoard();
  GameObject* arrow = GameObject::Create("arrow");
  int sum = 0;
  float x = 0.f;
  for (auto _ : state) {
    for (const Tape& t : b.tapes) {
      arrow->transform().SetPosition({x += 1e-3f, 0.f, 0.f});
      benchmark::DoNotOptimize(arrow->transform().Position());  // read, so the next move counts
      sum += b.LoadProbes(t);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["results"] = double(sum) / double(state.iterations());
  DestroyImmediate(arrow);
}
BENCHMARK(LoadProbesWithMovesBetween)->Unit(benchmark::kMillisecond);

void Tap(benchmark::State& state) {
  Board& b = TheBoard();
  b.World().SetBroadPhase(state.range(0) != 0);
  std::mt19937 rng(7u);
  std::uniform_real_distribution<float> pos(2.f, kBoard - 2.f);
  std::vector<Vector2> points(256);
  for (Vector2& p : points)
    p = {pos(rng), pos(rng)};
  std::size_t k = 0;
  long hitsFound = 0;
  for (auto _ : state) {
    const Vector2& p = points[k++ % points.size()];
    hitsFound += b.Tap(p.x, p.y);
  }
  state.counters["hits"] = double(hitsFound) / double(state.iterations());
  b.World().SetBroadPhase(true);
}
BENCHMARK(Tap)->ArgName("broad")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

// Loading a level as the game loop's load step does: copying a template and initialising it
// (physics probes, cover graph, peel order and colour deal, meshes), with the allocations it
// makes. BM_LoadLevel loads 200 or 1000 tapes of the shipped levels at their own density (the
// pack's levels side by side on one board); BM_LoadDenseBoard loads the strewn board of
// BenchBoard.h, 200 tapes on one level's picture area at random orders, far denser than any
// shipped level (beyond 128 orders apart the probes no longer see each other, so at 1000 tapes
// it is not a level the level tool would accept).

#include <benchmark/benchmark.h>

#include "bench/game/BenchBoard.h"
#include "common/AllocationCounter.h"

namespace Pellora::bench {
namespace {

void Load(benchmark::State& state, kelvo::GameObject* templ, int tapes) {
  if (!templ) {
    state.SkipWithError("the level template could not be made");
    return;
  }
  kelvo::GameObject* container = kelvo::GameObject::Create("LevelContainer");
  std::size_t allocations = 0;
  std::size_t covers = 0;
  std::size_t closure = 0;
  int index = 0;
  for (auto _ : state) {
    const std::size_t before = kelvo::bench::Allocations();
    kelvo::GameObject* copy = kelvo::Instantiate(*templ, &container->transform());
    copy->SetActive(true);
    Level* level = copy->GetComponent<Level>();
    level->Initialize({}, index++);
    allocations += kelvo::bench::Allocations() - before;

    state.PauseTiming();
    for (const auto& s : level->Stickables()) {
      covers += s ? s->OverStickables().size() : 0;
      closure += s ? s->DependentStickables().size() : 0;
    }
    // At once: the next copy's probes must not meet this one's colliders.
    kelvo::DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.counters["allocs/load"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["allocs/tape"] = benchmark::Counter(static_cast<double>(allocations) / tapes,
                                                     benchmark::Counter::kAvgIterations);
  state.counters["direct covers"] =
      benchmark::Counter(static_cast<double>(covers), benchmark::Counter::kAvgIterations);
  state.counters["covers at any depth"] =
      benchmark::Counter(static_cast<double>(closure), benchmark::Counter::kAvgIterations);
}

void BM_LoadLevel(benchmark::State& state) {
  const int tapes = static_cast<int>(state.range(0));
  BenchBoard board;
  Load(state, board.MakeShippedLevelTemplate(tapes), tapes);
}

void BM_LoadDenseBoard(benchmark::State& state) {
  const int tapes = static_cast<int>(state.range(0));
  BenchBoard board;
  Load(state, board.MakeLevelTemplate(tapes, tapes / 50), tapes);
}

// Fixed iteration counts, so that repetitions can be aggregated whatever the machine's load.
BENCHMARK(BM_LoadLevel)->ArgName("tapes")->Arg(200)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevel)->ArgName("tapes")->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDenseBoard)
    ->ArgName("tapes")
    ->Arg(200)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDenseBoard)
    ->ArgName("tapes")
    ->Arg(1000)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Pellora::bench

// Loading a level: copying a template of 200 or 1000 tapes at the game's density (strewn over
// overlapping pictures) and initialising it (physics probes, cover graph, peel order and colour
// deal, meshes), as the game loop's load step does; with the allocations it makes.

#include <benchmark/benchmark.h>

#include "bench/game/BenchBoard.h"
#include "common/AllocationCounter.h"

namespace Pellora::bench {
namespace {

void BM_LoadLevel(benchmark::State& state) {
  const int tapes = static_cast<int>(state.range(0));
  BenchBoard board;
  kelvo::GameObject* templ = board.MakeLevelTemplate(tapes, tapes / 50);
  if (!templ) {
    state.SkipWithError("the tape or picture prefab did not load");
    return;
  }
  kelvo::GameObject* container = kelvo::GameObject::Create("LevelContainer");
  std::size_t allocations = 0;
  std::size_t covers = 0;
  int index = 0;
  for (auto _ : state) {
    const std::size_t before = kelvo::bench::Allocations();
    kelvo::GameObject* copy = kelvo::Instantiate(*templ, &container->transform());
    copy->SetActive(true);
    Level* level = copy->GetComponent<Level>();
    level->Initialize(nullptr, index++);
    allocations += kelvo::bench::Allocations() - before;

    state.PauseTiming();
    for (const auto& s : level->Stickables())
      covers += s ? s->OverStickables().size() : 0;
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
}
// Fixed iteration counts, so that repetitions can be aggregated whatever the machine's load.
BENCHMARK(BM_LoadLevel)->ArgName("tapes")->Arg(200)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevel)->ArgName("tapes")->Arg(1000)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Pellora::bench

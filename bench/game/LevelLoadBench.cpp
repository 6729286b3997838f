// Loading a level: copying a 200-tape template (tapes strewn over four overlapping pictures) and
// initialising it (cover graph, colours, meshes), as the game loop's load step does.

#include <benchmark/benchmark.h>

#include "bench/game/BenchBoard.h"
#include "common/AllocationCounter.h"

namespace Pellora::bench {
namespace {

constexpr int kTapes = 200;
constexpr int kPictures = 4;

void BM_LoadLevelOf200Tapes(benchmark::State& state) {
  BenchBoard board;
  kelvo::GameObject* templ = board.MakeLevelTemplate(kTapes, kPictures);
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
  state.counters["direct covers"] =
      benchmark::Counter(static_cast<double>(covers), benchmark::Counter::kAvgIterations);
  state.counters["tapes"] = kTapes;
}
BENCHMARK(BM_LoadLevelOf200Tapes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Pellora::bench

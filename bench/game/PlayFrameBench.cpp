// One frame of play on a 200-tape level with ten tapes on their way: peels, flights into the
// boxes and the holder, box tweens, the dead-end check, and the draw list (the null backend
// only counts, so nothing is rasterised). Each timed frame comes from a fresh start: the level
// loads and the board runs, free tapes tapped as they free up, until ten are peeling or flying
// at once; then one frame is timed.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/BenchBoard.h"
#include "common/AllocationCounter.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/scene/MainScene.h"

namespace Pellora::bench {
namespace {

constexpr float kStep = 1.f / 60.f;
constexpr int kInFlight = 10;

// Taps free tapes with somewhere to go, boxes first, until `count` are on their way.
int TapTapes(const MainScene& scene, Level& level, int count) {
  int tapped = 0;
  for (int pass = 0; pass < 2 && tapped < count; ++pass) {
    for (const auto& ref : level.Tapes()) {
      if (tapped >= count)
        break;
      Tape* t = ref.Get();
      if (!t || t->Removed() || t->Removing() || !t->CanRemove())
        continue;
      const bool box = scene.match3Controller->ExistsTapeContainerFor(t->ColorSet());
      if (pass == 0 && !box)
        continue;
      if (pass == 1 && !scene.temporaryTapeContainer->Acceptable())
        break;
      t->OnPointerDown(t->GetPositionAt(0.9f));
      if (t->Removed())
        ++tapped;
    }
  }
  return tapped;
}

// Tapes peeling plus rolls flying or winding in the boxes and the holder.
int OnTheirWay(const MainScene& scene, Level& level) {
  int n = 0;
  for (const auto& ref : level.Tapes()) {
    if (Tape* t = ref.Get(); t && t->Removing())
      ++n;
  }
  auto rolls = [&n](const std::vector<kelvo::Ref<TapeRoll>>& list) {
    for (const auto& r : list) {
      if (TapeRoll* roll = r.Get(); roll && roll->Animating())
        ++n;
    }
  };
  for (const auto& entry : scene.match3Controller->TapeContainers()) {
    if (TapeContainer* box = entry.box.Get())
      rolls(box->tapeRolls);
  }
  rolls(scene.temporaryTapeContainer->tapeRolls);
  return n;
}

void BM_PlayFrameWithTenTapesInFlight(benchmark::State& state) {
  double moving = 0.0;
  double frames = 0.0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto owned = std::make_unique<BenchBoard>();
    BenchBoard& board = *owned;
    kelvo::GameObject* templ = board.MakeLevelTemplate(200, 4);
    if (!templ) {
      state.SkipWithError("the tape or picture prefab did not load");
      return;
    }
    MainScene::Options options;
    options.levelTable = "";
    MainScene scene = MainScene::Create(*board.engine, options);
    kelvo::GameObject* copy = kelvo::Instantiate(*templ, scene.levelContainer.Get());
    copy->SetActive(true);
    Level* level = copy->GetComponent<Level>();
    for (int i = 0; i < 180; ++i)
      board.engine->Step(kStep);
    if (!level || level->CurrentState() != Level::State::Playing) {
      state.SkipWithError("the level is not in play");
      return;
    }
    // Keep tapping as tapes free up until ten are on their way at once.
    int onTheirWay = 0;
    for (int i = 0; i < 240; ++i) {
      onTheirWay = OnTheirWay(scene, *level);
      if (onTheirWay >= kInFlight)
        break;
      TapTapes(scene, *level, kInFlight - onTheirWay);
      board.engine->Step(kStep);
    }
    moving += onTheirWay;
    frames += 1.0;
    const std::size_t before = kelvo::bench::Allocations();
    state.ResumeTiming();
    board.engine->Step(kStep);
    state.PauseTiming();
    allocations += kelvo::bench::Allocations() - before;
    owned.reset();  // torn down untimed
    state.ResumeTiming();
  }
  state.counters["tapes moving"] = moving / frames;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
}
BENCHMARK(BM_PlayFrameWithTenTapesInFlight)->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace
}  // namespace Pellora::bench

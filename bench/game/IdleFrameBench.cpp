// A frame in which the player does nothing, with its allocations.
//
// BM_IdleFrameWithALevelInPlay: the whole main scene (framework services included) with a
// 200-tape level in play, its boxes in place. The hint hand starts after a few idle seconds, and
// the level's dead-end check runs once a second; both are part of idling.
//
// BM_IdleFrameOfTheWholeGame: the game as the app composes it (SDK stand-ins included) on the
// first level of the shipped table, over 10 000 frames (almost three minutes of play, so banner
// refreshes, analytics flushes and the hint hand all come round several times). "loads pending"
// says whether an asset load was still in flight when the measured frames began (it should be 0).

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "bench/game/BenchBoard.h"
#include "bench/game/HeadlessGame.h"
#include "common/AllocationCounter.h"
#include "game/scene/MainScene.h"
#include "kelvo/resources/Resources.h"

namespace Pellora::bench {
namespace {

constexpr float kStep = 1.f / 60.f;

void BM_IdleFrameWithALevelInPlay(benchmark::State& state) {
  BenchBoard board;
  kelvo::GameObject* templ = board.MakeLevelTemplate(200, 4);
  if (!templ) {
    state.SkipWithError("the tape or picture prefab did not load");
    return;
  }
  MainScene::Options options;
  options.levelTable = "";  // the loop plays the level placed under the container
  MainScene scene = MainScene::Create(*board.engine, options);
  kelvo::GameObject* copy = kelvo::Instantiate(*templ, scene.levelContainer.Get());
  copy->SetActive(true);
  Level* level = copy->GetComponent<Level>();
  // Start-up, the first frames of play, the boxes' arrival and the hint hand's first showing
  // (after HintSeconds idle): from then on an idle frame is the steady state being measured.
  for (int i = 0; i < 600; ++i)
    board.engine->Step(kStep);
  if (level->CurrentState() != Level::State::Playing) {
    state.SkipWithError("the level is not in play");
    return;
  }

  const std::size_t before = kelvo::bench::Allocations();
  for (auto _ : state)
    board.engine->Step(kStep);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(kelvo::bench::Allocations() - before),
                         benchmark::Counter::kAvgIterations);
  state.counters["playing"] = level->CurrentState() == Level::State::Playing ? 1 : 0;
}
BENCHMARK(BM_IdleFrameWithALevelInPlay)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameOfTheWholeGame(benchmark::State& state) {
  HeadlessGame game(HeadlessGame::Options{});
  if (!game.Built()) {
    state.SkipWithError("the main scene could not be built");
    return;
  }
  // Start-up: the services' initialisation, the first level's opening, the first banner. Then
  // until no asset load is in flight: loads (the music among them) finish in wall time, not on
  // the frame clock, and a clip arriving later would start playing inside the measured frames.
  // A clip that has arrived starts on the next frame and reaches the audio device on the one
  // after, so a few frames more follow the last load.
  int warmUp = 0;
  int settled = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (warmUp < 600 || settled < 10) {
    game.Step();
    ++warmUp;
    if (kelvo::Resources::PendingLoads() == 0) {
      ++settled;
    } else if (std::chrono::steady_clock::now() < giveUp) {
      settled = 0;
      if (warmUp >= 600)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      break;
    }
  }
  state.counters["warm-up frames"] = warmUp;
  state.counters["loads pending"] = kelvo::Resources::PendingLoads();
  const std::size_t before = kelvo::bench::Allocations();
  for (auto _ : state)
    game.Step();
  const std::size_t allocations = kelvo::bench::Allocations() - before;
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrameOfTheWholeGame)->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace
}  // namespace Pellora::bench

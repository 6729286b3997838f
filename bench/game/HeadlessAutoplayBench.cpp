// The headless game as fast as it runs: the bot plays the first levels of the shipped table
// (seed 3) through the real input path, as
// `pellora --headless --autoplay 12 --seed 3` does. Reports how many times faster than
// real time the game runs: game seconds of frame steps over wall seconds, and over the process's
// CPU seconds (the steadier figure on a busy machine).

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "bench/game/HeadlessGame.h"
#include "common/AllocationCounter.h"

namespace Pellora::bench {
namespace {

constexpr int kLevels = 12;
constexpr int kMaxFrames = 60 * 60 * 60;  // an hour of play: far more than the levels need

void BM_HeadlessAutoplay(benchmark::State& state) {
  double gameSeconds = 0.0, wallSeconds = 0.0, cpuSeconds = 0.0, frames = 0.0, completed = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      HeadlessGame::Options options;
      options.autoplay = kLevels;
      HeadlessGame game(options);
      if (!game.Built()) {
        state.SkipWithError("the main scene could not be built");
        return;
      }
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpuStart = std::clock();
      int n = 0;
      while (!game.bot->Done() && n < kMaxFrames) {
        game.Step();
        ++n;
      }
      const auto end = std::chrono::steady_clock::now();
      cpuSeconds += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
      state.PauseTiming();
      wallSeconds += std::chrono::duration<double>(end - start).count();
      gameSeconds += double(n) * double(game.FrameStep());
      frames += n;
      completed += game.bot->Completed();
    }
    state.ResumeTiming();
  }
  const double runs = double(state.iterations());
  state.counters["x real time"] = gameSeconds / wallSeconds;
  state.counters["x real time (cpu)"] = gameSeconds / cpuSeconds;
  state.counters["frames"] = frames / runs;
  state.counters["us/frame"] = wallSeconds * 1e6 / frames;
  state.counters["completed"] = completed / runs;
}
BENCHMARK(BM_HeadlessAutoplay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace Pellora::bench

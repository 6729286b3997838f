// The level tool on the shipped pack: the bots' figures behind the contact sheet (every level,
// three bots over 50 deals each, one thread: the sheet's default) and the whole contact sheet
// (`pellora-levels preview --table Main`: the figures on every core, each level framed and
// drawn, the sheet written as a PNG).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/LevelStats.h"
#include "game/authoring/PreviewRenderer.h"

namespace Pellora::bench {
namespace {

using Authoring::LevelSession;
using Authoring::LevelStats;

constexpr int kSheetRuns = 50;

void BM_PackFigures(benchmark::State& state) {
  LevelSession session;
  std::vector<LevelStats::Entry> entries;
  std::string error;
  if (!LevelStats::LoadTable(session, "Main", entries, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  LevelStats::Options options;
  options.runs = kSheetRuns;
  options.threads = 1;
  options.solve = false;
  double won = 0;
  for (auto _ : state)
    for (const LevelStats::Figures& f : LevelStats::Measure(entries, options))
      won += f.Win(Authoring::Bot::Kind::Random);
  state.counters["levels"] = static_cast<double>(entries.size());
  benchmark::DoNotOptimize(won);
}
BENCHMARK(BM_PackFigures)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ContactSheet(benchmark::State& state) {
  // The sheet's frames are drawn by SDL's software renderer, which needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const std::string out =
      (std::filesystem::temp_directory_path() / "pellora-bench-contact-sheet.png").string();
  for (auto _ : state) {
    LevelSession session({}, 216, 384);
    LevelStats::Options options;
    options.runs = kSheetRuns;
    options.solve = false;
    std::string error;
    if (!Authoring::PreviewRenderer::RenderContactSheet(session, "Main", 12, options, out, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  std::filesystem::remove(out);
}
BENCHMARK(BM_ContactSheet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Pellora::bench

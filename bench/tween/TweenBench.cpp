// Cost of one frame of running tweens: 10 000 tweens and 1 000 sequences advanced once, as a
// share of a 60 Hz frame (16.7 ms), and the heap allocations made per frame (global operator new
// is counted in this binary).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "common/AllocationCounter.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/tween/Tweens.h"

namespace {

using namespace kelvo;
using namespace kelvo::tween;

constexpr double kFrameSeconds = 1.0 / 60.0;

struct World {
  Engine engine;
  std::vector<float> values;
  std::vector<GameObject*> objects;
  int callbacks = 0;

  // Even indices tween a float and odd ones an object's position, so 10 000 tweens split into 5
  // 000 of each. Callbacks hold pointers into this World, which therefore has to stay at one
  // address.
  World(int tweens, int sequences) : engine(Config()) {
    TweenManager& m = engine.Module<TweenManager>();
    // A sequence costs four entries, itself and its three tweens, so 10 000 and 1 000 reserve 14
    // 016.
    m.Reserve(static_cast<std::size_t>(tweens + sequences * 4 + 16));
    // Sized once, before the lambdas below take element addresses; a later resize could leave
    // those pointers dangling.
    values.resize(static_cast<std::size_t>(tweens), 0.f);
    for (int i = 0; i < tweens; ++i) {
      if (i % 2 == 0) {
        float* v = &values[static_cast<std::size_t>(i)];
        // Durations run from 0.5 to 0.998 seconds, which spreads loop ends over many frames
        // instead of one.
        m.ToFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.5f + 0.001f * (i % 500))
            .SetLoops(-1, LoopType::Yoyo);
      } else {
        GameObject* go = engine.GetScene().CreateObject("t");
        objects.push_back(go);
        LocalMove(go->transform(), {1.f, 2.f, 3.f}, 1.f + 0.001f * (i % 500))
            .SetLoops(-1)
            .SetEase(Ease::InOutCubic);
      }
    }
    for (int i = 0; i < sequences; ++i) {
      GameObject* go = engine.GetScene().CreateObject("s");
      objects.push_back(go);
      Sequence s = m.MakeSequence();
      s.AppendCallback([this] { ++callbacks; });
      s.Append(LocalMoveX(go->transform(), 2.f, 0.3f));
      // Join starts the scale together with the move before it. One pass is the move until 0.3,
      // the pause until 0.4 and the second move until 0.65 seconds, or 39 frames at 60 Hz.
      s.Join(Scale(go->transform(), Vector3{1.5f}, 0.2f).SetEase(Ease::OutBack));
      s.AppendInterval(0.1f);
      s.Append(LocalMoveY(go->transform(), 1.f, 0.25f).SetRelative());
      s.SetLoops(-1);
    }
    // Warm up: every tween has started and read its values.
    for (int i = 0; i < 3; ++i)
      engine.Step(static_cast<float>(kFrameSeconds));
  }

  static EngineConfig Config() {
    EngineConfig c;
    c.seed = 1;
    c.workerThreads = 1;
    return c;
  }
};

void ReportFrame(benchmark::State& state, std::size_t allocs) {
  // Guards the division when no iteration ran.
  const double perFrame = state.iterations() ? static_cast<double>(allocs) / state.iterations() : 0;
  state.counters["allocs_per_frame"] = perFrame;
}

void BM_AdvanceTweensAndSequences(benchmark::State& state) {
  World world(10000, 1000);
  TweenManager& m = world.engine.Module<TweenManager>();
  // Read after the World is built and warmed up, so set-up allocations stay out of the difference.
  const std::size_t before = kelvo::bench::Allocations();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    m.Advance(static_cast<float>(kFrameSeconds), static_cast<float>(kFrameSeconds));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ReportFrame(state, kelvo::bench::Allocations() - before);
  const double perFrame = state.iterations() ? seconds / state.iterations() : 0.0;
  // The loop is timed by hand because the share needs the mean in seconds here; a mean of 2.5 ms
  // gives 0.0025 × 60 × 100 = 15 percent.
  state.counters["share_of_16.7ms_pct"] = perFrame / kFrameSeconds * 100.0;
  state.counters["active"] = static_cast<double>(m.ActiveCount());
}
BENCHMARK(BM_AdvanceTweensAndSequences)->Unit(benchmark::kMillisecond);

// The same through the whole engine frame (scene with 6 000 idle objects included).
void BM_EngineFrameWithTweens(benchmark::State& state) {
  World world(10000, 1000);
  const std::size_t before = kelvo::bench::Allocations();
  for (auto _ : state)
    world.engine.Step(static_cast<float>(kFrameSeconds));
  ReportFrame(state, kelvo::bench::Allocations() - before);
}
BENCHMARK(BM_EngineFrameWithTweens)->Unit(benchmark::kMillisecond);

// Making and finishing short-lived tweens (creation allocates: callbacks are stored).
void BM_CreateAndFinish(benchmark::State& state) {
  World world(0, 0);
  TweenManager& m = world.engine.Module<TweenManager>();
  float v = 0.f;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      // Zero duration lets the single Advance after this loop finish all hundred, so tweens do not
      // pile up across iterations.
      m.Value(0.f, 1.f, 0.f, [&v](float x) { v = x; });
    }
    m.Advance(static_cast<float>(kFrameSeconds), static_cast<float>(kFrameSeconds));
  }
  benchmark::DoNotOptimize(v);
  // Counts tweens, not iterations, so the reported rate is tweens per second.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndFinish);

}  // namespace

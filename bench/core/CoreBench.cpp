// Frame and copy costs of the engine core: a frame of a large scene, copying a prefab, and the
// allocations of a frame in which nothing happens (counted by replacing the global operator new).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "common/AllocationCounter.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/routine/Routine.h"

namespace kelvo {
namespace {

class EmptyUpdate : public Component {
  KELVO_COMPONENT(EmptyUpdate, Component)

  Ref<GameObject> target;
  float speed = 1.f;

 protected:
  void Update() override {}
};

/// A routine that waits the way game routines do, once a second.
Routine Ticker() {
  for (;;)
    co_await Seconds{1.f};
}

void BuildScene(Engine& engine, int objects) {
  Scene& scene = engine.GetScene();
  GameObject* group = nullptr;
  for (int i = 0; i < objects; ++i) {
    if (i % 100 == 0)
      group = scene.CreateObject("group");
    GameObject* g = scene.CreateObject("object", group);
    g->AddComponent<EmptyUpdate>();
  }
}

void BM_StepSceneOf10000Objects(benchmark::State& state) {
  Engine engine;
  BuildScene(engine, 10000);
  for (int i = 0; i < 10; ++i)
    engine.Step(1.f / 60.f);
  const std::size_t before = kelvo::bench::Allocations();
  for (auto _ : state)
    engine.Step(1.f / 60.f);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(kelvo::bench::Allocations() - before),
                         benchmark::Counter::kAvgIterations);
  state.counters["objects"] = 10000;
}
BENCHMARK(BM_StepSceneOf10000Objects)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameAllocations(benchmark::State& state) {
  Engine engine;
  BuildScene(engine, 1000);
  GameObject* host = engine.GetScene().CreateObject("host");
  host->AddComponent<EmptyUpdate>()->StartRoutine(Ticker());
  engine.AddHook(Phase::Render, [] {});
  for (int i = 0; i < 120; ++i)
    engine.Step(1.f / 60.f);  // warm up: lists reach their size
  const std::size_t before = kelvo::bench::Allocations();
  for (auto _ : state)
    engine.Step(1.f / 60.f);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(kelvo::bench::Allocations() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMicrosecond);

nlohmann::json PrefabOf(int objects) {
  // A root with 10 groups of children; each object carries a component referring to the root.
  nlohmann::json root = {{"name", "Root"}, {"id", "root"}, {"children", nlohmann::json::array()}};
  int made = 1;
  while (made < objects) {
    nlohmann::json group = {{"name", "Group"}, {"children", nlohmann::json::array()}};
    ++made;
    for (int i = 0; i < 19 && made < objects; ++i, ++made) {
      group["children"].push_back(
          {{"name", "Item"},
           {"transform", {{"position", {i, 0, 0}}}},
           {"components",
            {{{"type", "EmptyUpdate"},
              {"fields", {{"target", {{"ref", "root"}}}, {"speed", 2}}}}}}});
    }
    root["children"].push_back(group);
  }
  return root;
}

void BM_InstantiatePrefabOf200Objects(benchmark::State& state) {
  TypeRegistry::Instance()
      .Register<EmptyUpdate>("EmptyUpdate")
      .Field("target", &EmptyUpdate::target)
      .Field("speed", &EmptyUpdate::speed);
  Engine engine;
  std::string error;
  std::shared_ptr<Prefab> prefab = Prefab::FromJson(PrefabOf(200), "Bench/Prefab", error);
  if (!prefab) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    GameObject* copy = Instantiate(*prefab);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.counters["objects"] = 200;
}
BENCHMARK(BM_InstantiatePrefabOf200Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvo

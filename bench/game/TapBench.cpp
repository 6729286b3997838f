// One tap through the real path, on a level of 200 or 1000 tapes at the game's density: the UI
// ray cast of the event system at the press point, then the pointer-down catcher (the level's
// input time, its ray and sphere sweep, the tape choice) up to the started peel (the tape's own
// sweep, its tweens and sound). The taps are the bot's: the tape it would choose, at the point it
// would press. Between taps the game runs a few frames untimed, so the boxes fill and empty as
// in play; a board is built afresh untimed once it has taken kTapsPerBoard taps.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "bench/game/BenchBoard.h"
#include "common/AllocationCounter.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/loop/GameManager.h"
#include "game/presentation/PointerDownCatcher.h"
#include "game/scene/MainScene.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/PointerEventData.h"

namespace Pellora::bench {
namespace {

constexpr float kStep = 1.f / 60.f;
constexpr int kTapsPerBoard = 60;
constexpr int kFramesBetweenTaps = 12;

struct TapBoard {
  explicit TapBoard(int tapes) {
    kelvo::GameObject* templ = board.MakeLevelTemplate(tapes, tapes / 50);
    if (!templ)
      return;
    MainScene::Options options;
    options.levelTable = "";
    scene = MainScene::Create(*board.engine, options);
    kelvo::GameObject* copy = kelvo::Instantiate(*templ, scene.levelContainer.Get());
    copy->SetActive(true);
    level = copy->GetComponent<Level>();
    for (int i = 0; i < 180; ++i)
      board.engine->Step(kStep);
  }
  bool Playing() const { return level && level->CurrentState() == Level::State::Playing; }

  BenchBoard board;
  MainScene scene;
  Level* level = nullptr;
  int taps = 0;
};

void BM_Tap(benchmark::State& state) {
  const int tapes = static_cast<int>(state.range(0));
  std::unique_ptr<TapBoard> b;
  std::vector<kelvo::ui::RaycastResult> results;
  kelvo::ui::PointerEventData data;
  std::size_t allocations = 0;
  double started = 0.0, caught = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    // The bot's next tap; a fresh board when this one is used up or has no tap left.
    std::optional<kelvo::Vector2> point;
    Tape* target = nullptr;
    for (int attempt = 0; attempt < 2 && !point; ++attempt) {
      if (!b || b->taps >= kTapsPerBoard || !b->Playing() || attempt > 0) {
        b.reset();
        b = std::make_unique<TapBoard>(tapes);
        if (!b->Playing()) {
          state.SkipWithError("the level is not in play");
          return;
        }
      }
      GameManager* game = b->scene.gameManager.Get();
      target = AutoPlayer::ChooseTape(*game);
      if (target)
        point = AutoPlayer::TapPoint(*game, *target);
    }
    if (!point) {
      state.SkipWithError("no tape to tap on a fresh board");
      return;
    }
    data = kelvo::ui::PointerEventData{};
    data.position = data.pressPosition = *point;
    data.pressed = data.eligibleForClick = true;
    kelvo::ui::EventSystem* events = kelvo::ui::EventSystem::Current();
    PointerDownCatcher* catcher = b->scene.pointerDownCatcher.Get();
    const std::size_t before = kelvo::bench::Allocations();
    state.ResumeTiming();

    results.clear();
    events->RaycastAll(data, results);
    if (!results.empty() && results.front().gameObject.Get() == &catcher->gameObject()) {
      data.pointerCurrentRaycast = data.pointerPressRaycast = results.front();
      catcher->OnPointerDown(data);
      caught += 1.0;
    }

    state.PauseTiming();
    allocations += kelvo::bench::Allocations() - before;
    started += target->Removing() || target->Removed() ? 1.0 : 0.0;
    ++b->taps;
    for (int i = 0; i < kFramesBetweenTaps; ++i)
      b->board.engine->Step(kStep);
    state.ResumeTiming();
  }
  b.reset();
  const double taps = static_cast<double>(state.iterations());
  state.counters["peels started"] = started / taps;
  state.counters["caught"] = caught / taps;
  state.counters["allocs/tap"] = static_cast<double>(allocations) / taps;
}
BENCHMARK(BM_Tap)
    ->ArgName("tapes")
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

}  // namespace
}  // namespace Pellora::bench

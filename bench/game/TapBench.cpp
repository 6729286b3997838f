// One tap through the real path, on a level of 200 or 1000 tapes at the game's density: the UI
// ray cast of the event system at the press point, then the pointer-down catcher (the level's
// input time, its ray and sphere sweep, the tape choice) up to the started peel (the tape's own
// sweep, its tweens and sound). The taps are the bot's: the tape it would choose, at the point it
// would press (on a board larger than the screen, when the bot's choice lies off it, the first
// free tape on the screen that has a box, or room in the holder; a fresh copy of the level when
// none has). Between taps the game runs a few frames untimed, so the boxes fill and empty as
// in play. A level that has taken kTapsPerBoard taps is replaced by a fresh copy as a retry
// replaces it, untimed, in the same scene: as in a session, the sound clips, pools and caches
// stay warm, and only the first taps of the whole run load their clips.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "bench/game/BenchBoard.h"
#include "common/AllocationCounter.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TemporaryTapeContainer.h"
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
    templ = board.MakeLevelTemplate(tapes, tapes / 50, true);
    if (!templ)
      return;
    MainScene::Options options;
    options.levelTable = "";
    scene = MainScene::Create(*board.engine, options);
    NewLevel();
  }
  /// A fresh copy of the level under the level container; the game loop takes it up (at its
  /// first load, or through a retry that drops the level in play). False when it does not start.
  bool NewLevel() {
    kelvo::GameObject* copy = kelvo::Instantiate(*templ, scene.levelContainer.Get());
    copy->SetActive(true);
    if (level)
      scene.gameManager->Retry();
    level = copy->GetComponent<Level>();
    taps = 0;
    // Until the level plays and its boxes have come in (the bot waits for them).
    for (int i = 0; i < 1200 && !(Playing() && AutoPlayer::ChooseTape(*scene.gameManager)); ++i)
      board.engine->Step(kStep);
    return Playing();
  }
  bool Playing() const {
    return level && level->CurrentState() == Level::State::Playing &&
           scene.gameManager->CurrentLevel() == level;
  }

  BenchBoard board;
  kelvo::GameObject* templ = nullptr;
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
  // The last tap's count and the frames after it are taken with the next tap's set-up, inside
  // one pause: each pause and resume leaks about a microsecond of the timer's own work into
  // the figure, and a second pair a tap would count it twice.
  Tape* tapped = nullptr;
  std::size_t before = 0, after = 0;
  const auto settle = [&] {
    if (!tapped)
      return;
    allocations += after - before;
    started += tapped->Removing() || tapped->Removed() ? 1.0 : 0.0;
    ++b->taps;
    for (int i = 0; i < kFramesBetweenTaps; ++i)
      b->board.engine->Step(kStep);
    tapped = nullptr;
  };
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    // The bot's next tap; a fresh board when this one is used up or has no tap left.
    std::optional<kelvo::Vector2> point;
    Tape* target = nullptr;
    for (int attempt = 0; attempt < 2 && !point; ++attempt) {
      if (!b)
        b = std::make_unique<TapBoard>(tapes);
      else if (b->taps >= kTapsPerBoard || !b->Playing() || attempt > 0)
        b->NewLevel();
      if (!b->Playing()) {
        state.SkipWithError("the level is not in play");
        return;
      }
      GameManager* game = b->scene.gameManager.Get();
      // The bot waits while a box is on its way.
      for (int i = 0; i < 120 && b->Playing() && !(target = AutoPlayer::ChooseTape(*game)); ++i)
        b->board.engine->Step(kStep);
      if (target)
        point = AutoPlayer::TapPoint(*game, *target);
      // A choice off the screen (a large board reaches past it): the first free tape on it,
      // one with an open box first.
      const Match3Controller* m3 = game->Match3Controller();
      const TemporaryTapeContainer* holder = b->scene.temporaryTapeContainer.Get();
      for (int pass = 0; pass < (holder->Acceptable() ? 2 : 1) && !point && b->Playing(); ++pass) {
        for (const kelvo::Ref<Tape>& ref : b->level->Tapes()) {
          Tape* t = ref.Get();
          if (!t || t == target || t->Removed() || t->Removing() || !t->CanRemove() ||
              (pass == 0 && !m3->ExistsTapeContainerFor(t->ColorSet()))) {
            continue;
          }
          if ((point = AutoPlayer::TapPoint(*game, *t))) {
            target = t;
            break;
          }
        }
      }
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
    tapped = target;
    before = kelvo::bench::Allocations();
    state.ResumeTiming();

    results.clear();
    events->RaycastAll(data, results);
    if (!results.empty() && results.front().gameObject.Get() == &catcher->gameObject()) {
      data.pointerCurrentRaycast = data.pointerPressRaycast = results.front();
      catcher->OnPointerDown(data);
      caught += 1.0;
    }
    after = kelvo::bench::Allocations();
  }
  settle();
  b.reset();
  const double taps = static_cast<double>(state.iterations());
  state.counters["peels started"] = started / taps;
  state.counters["caught"] = caught / taps;
  state.counters["allocs/tap"] = static_cast<double>(allocations) / taps;
}
// Fixed counts, so that repetitions aggregate whatever the machine's load; the large board
// takes fewer, as every fresh copy of it costs a level load and its frames.
BENCHMARK(BM_Tap)->ArgName("tapes")->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_Tap)->ArgName("tapes")->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace
}  // namespace Pellora::bench

// The level loop driven headless through the whole main scene.
#include <gmock/gmock.h>

#include <climits>
#include <filesystem>

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/LoopFixture.h"
#include "game/loop/Main.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/HardLevelAnimation.h"
#include "game/presentation/PausePopup.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/InputState.h"
#include "kelvo/render/Animation.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/storage/AtomicFile.h"
#include "kelvo/ui/Text.h"
#include "support/LogCapture.h"

namespace Pellora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameLoopTest : public LoopFixture {
 protected:
  std::string StageLabel() { return scene.stageText->GetText(); }
  bool Playing() { return State() == Level::State::Playing; }
  bool HardIntroPlaying() { return scene.hardLevelAnimation->IsPlaying(); }
  bool NoticeShown() { return scene.noticeText->transform().Parent()->gameObject().ActiveSelf(); }
};

TEST_F(GameLoopTest, FreshInstallStartsAtStageOneAndReportsWaveOne) {
  Table({"Tests/One", "Tests/One"});
  Start();
  Step();
  EXPECT_EQ(Main::GameManager(), &Game());
  EXPECT_EQ(Main::SystemService(), &Service());
  ASSERT_NE(CurrentLevel(), nullptr);
  ASSERT_EQ(static_cast<int>(State()), 1);
  EXPECT_EQ(Game().PlayData().levelIndex, 0);
  EXPECT_TRUE(Game().SeEnabled());
  EXPECT_EQ(StageLabel(), "STAGE 1");
  EXPECT_EQ(CurrentLevel()->gameObject().Name(), "Tests/One");
  ASSERT_TRUE(RunUntil([&] { return !Events("level_start").empty(); }, 30));
  EXPECT_THAT(Waves("level_start"), ElementsAre(1));
}

TEST_F(GameLoopTest, CompletingIndexFourReportsWaveFiveSavesFiveAndShowsCompleted5) {
  Table(std::vector<std::string>(10, "Tests/One"));
  Start(4);
  Step();
  ASSERT_EQ(StageLabel(), "STAGE 5");
  const Level* first = CurrentLevel();
  // The banner waits for the boxes: whenever it shows, nothing is animating any more.
  bool bannerWhileAnimating = false;
  ASSERT_TRUE(CompleteLevel());
  ASSERT_TRUE(RunUntil([&] {
    if (scene.levelCompleteAnimation->gameObject().ActiveSelf() &&
        scene.match3Controller->Animating())
      bannerWhileAnimating = true;
    return CurrentLevel() != first && Playing();
  }));
  EXPECT_FALSE(bannerWhileAnimating);
  EXPECT_THAT(Waves("level_end"), ElementsAre(5));
  EXPECT_EQ(Game().PlayData().levelIndex, 5);
  EXPECT_EQ(PlayData::Load(1).levelIndex, 5);
  EXPECT_THAT(ShownPlacements(), ElementsAre("completed_5"));
  EXPECT_EQ(StageLabel(), "STAGE 6");
  EXPECT_THAT(Waves("level_start"), ElementsAre(5, 6));
}

// A playtest plays its level again after a win, at its own index, and leaves the saved
// progress alone: the table's level for an index, or a template given outright.
class PlaytestTest : public GameLoopTest {
 protected:
  void PlaysAgainAndSavesNothing(GameManager::Playtest playtest) {
    Table({"Tests/Empty", "Tests/Empty", "Tests/One"});
    Start(1);
    if (playtest.level == nullptr && playtest.levelIndex < 0) {
      playtest.levelIndex = 0;  // the table's entry 0 is the empty board: the template wins
      playtest.level = kelvo::Resources::Load<kelvo::Prefab>("Tests/One");
      ASSERT_NE(playtest.level, nullptr);
    }
    Game().SetPlaytest(playtest);
    Step();
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->gameObject().Name(), "Tests/One");
    EXPECT_EQ(StageLabel(), "STAGE " + std::to_string(playtest.levelIndex + 1));
    const Level* first = CurrentLevel();
    ASSERT_TRUE(CompleteLevel());
    ASSERT_TRUE(RunUntil([&] { return CurrentLevel() != first && Playing(); }));
    EXPECT_EQ(Game().PlayData().levelIndex, playtest.levelIndex);
    EXPECT_EQ(CurrentLevel()->gameObject().Name(), "Tests/One");
    EXPECT_EQ(PlayData::Load(1).levelIndex, 1);
  }
};

TEST_F(PlaytestTest, TheTablesLevelForAnIndex) {
  PlaysAgainAndSavesNothing({nullptr, 2});
}

TEST_F(PlaytestTest, ALevelTemplate) {
  PlaysAgainAndSavesNothing({nullptr, -1});  // the helper loads the template once running
}

TEST_F(GameLoopTest, FailedLevelWaitsThenReloadsTheSameIndex) {
  Settings(std::string(R"("interstitialUnlockLevel": 1, )") + kNoHolder);
  Table({"Tests/Stuck", "Tests/One"});
  Start(2);  // entry 0: a dead end at once
  Step();
  const Level* first = CurrentLevel();
  ASSERT_TRUE(RunUntil([&] { return State() == Level::State::Failed; }, 30));
  // The watch step sees the failure in the frame after the dead-end check that found it.
  Step();
  EXPECT_TRUE(scene.levelFailedAnimation->gameObject().ActiveSelf());
  int frames = 0;
  ASSERT_TRUE(RunUntil([&] {
    ++frames;
    return CurrentLevel() && CurrentLevel() != first;
  }));
  EXPECT_GE(Seconds(frames), 61.0);
  EXPECT_LT(Seconds(frames), 61.0 + 5.0);
  EXPECT_EQ(Game().PlayData().levelIndex, 2);
  EXPECT_EQ(PlayData::Load(1).levelIndex, 2);
  EXPECT_EQ(StageLabel(), "STAGE 3");
  EXPECT_THAT(ShownPlacements(), ElementsAre("failed_3"));
  EXPECT_THAT(Waves("level_start"), ElementsAre(3, 3));
  EXPECT_THAT(Events("level_end"), IsEmpty());
}

TEST_F(GameLoopTest, InterstitialsStartAtTheUnlockLevel) {
  Settings(R"("interstitialUnlockLevel": 3)");
  Table(std::vector<std::string>(5, "Tests/One"));
  Start();
  Step();
  for (int level = 1; level <= 3; ++level) {
    const Level* current = CurrentLevel();
    ASSERT_TRUE(CompleteLevel()) << level;
    ASSERT_TRUE(UntilNextLevel(current)) << level;
  }
  EXPECT_THAT(Waves("level_end"), ElementsAre(1, 2, 3));
  EXPECT_THAT(ShownPlacements(), ElementsAre("completed_3"));
}

TEST_F(GameLoopTest, HideAdGrantsRewardsAtOnceNeverShowsInterstitialsAndHidesTheBanner) {
  Settings(R"("hideAd": true, "interstitialUnlockLevel": 1)");
  Table({"Tests/One", "Tests/One"});
  int hideAt = -1;
  kelvo::LogSubscription logs([&](kelvo::LogLevel, const std::string& text, const std::string&) {
    if (text == "HideBanner")
      hideAt = engine->Time().FrameCount();
  });
  Start();
  Step();
  std::optional<bool> granted;
  Game().PlayRewarded("add_slot", [&](bool g) { granted = g; });
  EXPECT_EQ(granted, std::optional<bool>(true));  // at once, without an advertisement
  ASSERT_TRUE(RunUntil([&] { return hideAt > 0; }, 10));
  // Started on the first frame; one unscaled second is three frames of 1/3 s later.
  EXPECT_GE(hideAt, 4);
  EXPECT_LE(hideAt, 5);
  const Level* first = CurrentLevel();
  ASSERT_TRUE(CompleteLevel());
  ASSERT_TRUE(UntilNextLevel(first));
  Frames(10);
  EXPECT_THAT(ShownPlacements(), IsEmpty());
  EXPECT_FALSE(Ads().BannerVisible());
}

TEST_F(GameLoopTest, RetryFromThePausePopupReloadsWithoutTheHardIntro) {
  Settings(R"("interstitialUnlockLevel": 1, "startAnimation": true)");
  Table({"Tests/HardOne"});
  Start();
  Step();
  EXPECT_TRUE(HardIntroPlaying());
  Frames(190);  // past the interstitial interval, the level still waiting for a tap
  const Level* first = CurrentLevel();
  Game().OnPauseButtonClicked();
  EXPECT_EQ(kelvo::Time::TimeScale(), 0.f);
  ASSERT_TRUE(RunUntil([&] { return !Main::InputBlocker()->Blocked(); }, 10));
  scene.pausePopup->OnRetryButtonClicked();
  EXPECT_FALSE(Game().RetryRequested());  // set once the popup has closed
  ASSERT_TRUE(UntilNextLevel(first, 100));
  EXPECT_EQ(kelvo::Time::TimeScale(), 1.f);
  EXPECT_FALSE(HardIntroPlaying());
  EXPECT_EQ(Game().PlayData().levelIndex, 0);
  EXPECT_THAT(ShownPlacements(), ElementsAre("retry_1"));
  EXPECT_THAT(Waves("level_start"), ElementsAre(1, 1));
}

// A retry from the pause popup while one tape peels and others fly into the boxes and the
// holder (the popup freezes them half-way): the next level starts clean, with no tape of the old
// level left in the scene, no reservation, every pooled box alive and dealt afresh, and it plays
// to its end.
TEST_F(GameLoopTest, RetryWhileTapesPeelAndFlyStartsTheNextLevelClean) {
  step = 1.f / 60.f;
  Table({"Levels/Level005"});
  Start();
  Frames(90);
  Level* first = CurrentLevel();
  ASSERT_NE(first, nullptr);
  const std::size_t poolBefore = scene.match3Controller->TapeContainerPool().Items().size();
  int tapped = 0;
  for (int round = 0; round < 3; ++round) {
    for (const kelvo::Ref<Tape>& t : first->Tapes()) {
      if (t && t->CanRemove() && !t->Removed() && !t->Removing()) {
        t->OnPointerDown(t->GetPositionAt(0.9f));
        tapped += t->Removed() ? 1 : 0;
      }
    }
    Frames(12);  // the first ones are off the board and flying, the last still peeling
  }
  ASSERT_GE(tapped, 4);
  ASSERT_TRUE(scene.match3Controller->Animating());

  Game().OnPauseButtonClicked();
  ASSERT_TRUE(RunUntil([&] { return !Main::InputBlocker()->Blocked(); }, 120));
  const kelvo::Ref<Level> old(first);
  scene.pausePopup->OnRetryButtonClicked();
  ASSERT_TRUE(RunUntil([&] { return CurrentLevel() && !old; }, 600));
  Frames(180);  // long enough for any stale flight or departure to have acted

  Level* next = CurrentLevel();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->CurrentState(), Level::State::Playing);
  std::size_t tapesInScene = 0;
  for (Tape* t : engine->GetScene().FindObjectsOfType<Tape>(true)) {
    EXPECT_EQ(t->OwnerLevel(), next)
        << "a tape of the old level is left: " << t->gameObject().Name();
    ++tapesInScene;
  }
  EXPECT_EQ(tapesInScene, next->Tapes().size());
  EXPECT_EQ(scene.temporaryTapeContainer->ReservedCount(), 0);
  EXPECT_TRUE(scene.temporaryTapeContainer->Acceptable());
  EXPECT_FALSE(scene.match3Controller->Animating());
  for (const auto& entry : scene.match3Controller->TapeContainers()) {
    ASSERT_TRUE(entry.box);
    EXPECT_TRUE(entry.box->gameObject().ActiveSelf());
    EXPECT_EQ(entry.box->TapeCount(), 0);
    EXPECT_EQ(entry.box->ReservedCount(), 0);
  }
  EXPECT_EQ(scene.match3Controller->TapeContainers().size(), 3u);
  const auto& pool = scene.match3Controller->TapeContainerPool().Items();
  EXPECT_GE(pool.size(), poolBefore);
  for (const auto& box : pool)
    EXPECT_TRUE(box) << "a pooled box was destroyed";
  EXPECT_TRUE(CompleteLevel());
}

TEST_F(GameLoopTest, HardIntroPlaysAfterAFailureAndAfterTheLevelBefore) {
  Settings(kNoHolder);
  Table({"Tests/One", "Tests/HardStuck"});
  Start();
  Step();
  EXPECT_FALSE(HardIntroPlaying());  // not a hard level
  const Level* first = CurrentLevel();
  ASSERT_TRUE(CompleteLevel());
  ASSERT_TRUE(UntilNextLevel(first));
  EXPECT_TRUE(HardIntroPlaying());  // reached by completing the level before it
  const Level* hard = CurrentLevel();
  ASSERT_TRUE(RunUntil([&] { return CurrentLevel() != hard && CurrentLevel(); }));
  EXPECT_EQ(Game().PlayData().levelIndex, 1);
  EXPECT_TRUE(HardIntroPlaying());  // reloaded after its failure
}

TEST_F(GameLoopTest, DebugLevelButtonsMoveTheIndexAndClampAtZero) {
  Table({"Tests/One", "Tests/One", "Tests/One"});
  Start();
  Step();
  ASSERT_TRUE(Service().OnNextLevelButton && Service().OnPrevLevelButton);
  struct Press {
    bool next;
    int index;
  };
  for (const Press press : {Press{true, 1}, Press{false, 0}, Press{false, 0}}) {
    const Level* before = CurrentLevel();
    (press.next ? Service().OnNextLevelButton : Service().OnPrevLevelButton)();
    EXPECT_EQ(PlayData::Load(1).levelIndex, press.index);  // saved at the press
    ASSERT_TRUE(UntilNextLevel(before, 30));
    EXPECT_EQ(Game().PlayData().levelIndex, press.index);
    EXPECT_EQ(StageLabel(), "STAGE " + std::to_string(press.index + 1));
  }
  EXPECT_THAT(Events("level_end"), IsEmpty());
}

TEST_F(GameLoopTest, LeftShiftPressAndReleaseAreHandledOnTheirOwn) {
  Table({"Tests/One"});
  Start();
  Game().developmentAids = true;
  Step();
  auto& input = engine->Module<kelvo::platform::InputState>();
  struct Case {
    const char* name;
    std::vector<bool> events;  // true: press, false: release, in this frame's order
    float timeScale;
  };
  const Case cases[] = {
      {"press", {true}, 3.f},
      {"release", {false}, 1.f},
      {"press and release in one frame", {true, false}, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input.BeginFrame();  // what the platform does at the start of each frame
    for (bool down : c.events)
      input.OnKey(kelvo::KeyCode::LeftShift, down);
    Step();
    EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), c.timeScale);
  }
}

TEST_F(GameLoopTest, RewardedPlacementIsThePositionInTheTable) {
  Table(std::vector<std::string>(10, "Tests/One"));
  Start(12);
  Step();
  EXPECT_EQ(Game().RewardedPlacement("add_slot"), "add_slot_3");
  ASSERT_TRUE(RunUntil([&] { return Service().RewardedReady(); }, 60));
  std::optional<bool> granted;
  Game().PlayRewarded("add_slot", [&](bool g) { granted = g; });
  EXPECT_EQ(kelvo::Time::TimeScale(), 0.f);
  EXPECT_TRUE(Main::InputBlocker()->Blocked());
  ASSERT_TRUE(RunUntil([&] { return granted.has_value(); }, 60));
  EXPECT_TRUE(*granted);
  EXPECT_EQ(kelvo::Time::TimeScale(), 1.f);
  EXPECT_FALSE(Main::InputBlocker()->Blocked());
  EXPECT_THAT(ShownPlacements(), ElementsAre("add_slot_3"));
}

TEST_F(GameLoopTest, RewardedWithoutAReadyAdRefusesAtOnce) {
  adInitDelay = 1e9f;
  Table({"Tests/One"});
  Start();
  Frames(5);
  ASSERT_FALSE(Service().RewardedReady());
  std::optional<bool> granted;
  Game().PlayRewarded("add_slot", [&](bool g) { granted = g; });
  EXPECT_EQ(granted, std::optional<bool>(false));
  EXPECT_EQ(kelvo::Time::TimeScale(), 1.f);
  EXPECT_FALSE(Main::InputBlocker()->Blocked());
}

TEST_F(GameLoopTest, RewardedFlowStoppedDuringTheAdReleasesInputAndClock) {
  Table({"Tests/One"});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Service().RewardedReady(); }, 60));
  bool called = false;
  Game().PlayRewarded("add_slot", [&](bool) { called = true; });
  ASSERT_TRUE(Main::InputBlocker()->Blocked());
  Game().gameObject().SetActive(false);  // stops the routines the manager owns
  EXPECT_FALSE(Main::InputBlocker()->Blocked());
  EXPECT_EQ(kelvo::Time::TimeScale(), 1.f);
  Frames(10);
  EXPECT_FALSE(called);
}

TEST_F(GameLoopTest, AccessorsReadNullWithoutAnEntry) {
  Table({"Tests/One"});
  EXPECT_EQ(Main::GameManager(), nullptr);
  Start();
  EXPECT_EQ(Main::GameManager(), nullptr);  // set on the entry's first frame
  Step();
  EXPECT_EQ(Main::EffectManager(), scene.effectManager.Get());
  EXPECT_EQ(Main::InputBlocker(), scene.inputBlocker.Get());
  engine.reset();
  EXPECT_EQ(Main::GameManager(), nullptr);
  EXPECT_EQ(Main::SystemService(), nullptr);
}

TEST_F(GameLoopTest, JustLoopedOnlyForTheFirstLevelOfTheSecondPass) {
  Table({"Tests/One", "Tests/One"});
  Start(1);
  Step();
  for (int i = 0; i < 3; ++i) {
    const Level* current = CurrentLevel();
    ASSERT_TRUE(CompleteLevel()) << i;
    ASSERT_TRUE(UntilNextLevel(current)) << i;
  }
  const auto ends = Events("level_end");
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0].wave, 2);
  EXPECT_EQ(ends[0].looped, 0);
  EXPECT_EQ(ends[1].wave, 3);  // index 2 == the table's count
  EXPECT_EQ(ends[1].looped, 1);
  EXPECT_EQ(ends[2].wave, 4);
  EXPECT_EQ(ends[2].looped, 0);
}

TEST_F(GameLoopTest, SeSwitchSetsTheVolumeAndSavesOnlyChanges) {
  Table({"Tests/One"});
  Start();
  Step();
  auto* sound = Orvik::HyperCasual::SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->SeVolume(), 0.f);
  Game().SetSeEnabled(false);
  EXPECT_EQ(sound->SeVolume(), -100.f);
  EXPECT_FALSE(PlayData::Load(1).seEnabled);
  const auto saved = kelvo::AtomicFile::Read(PlayData::FilePath());
  Game().SetSeEnabled(false);  // no change: the file (with its salt) stays as it was
  EXPECT_EQ(kelvo::AtomicFile::Read(PlayData::FilePath()), saved);
  Game().SetSeEnabled(true);
  EXPECT_EQ(sound->SeVolume(), 0.f);
  EXPECT_TRUE(PlayData::Load(1).seEnabled);
}

TEST_F(GameLoopTest, EmptyTableFallsBackToALevelInTheSceneAndWaitsWithoutOne) {
  Table({});
  testing_support::LogCapture infos(kelvo::LogLevel::Info);
  Start();
  Frames(5);
  EXPECT_THAT(infos.Messages(kelvo::LogLevel::Info),
              ::testing::Contains("シーンに配置されているレベルを使います"));
  EXPECT_EQ(CurrentLevel(), nullptr);
  EXPECT_EQ(StageLabel(), "STAGE 1");
}

// A damaged level in the table is refused as it loads, named with its object and reason, and the
// game goes on to the next playable entry, telling the player; it crashed (geometry) or stalled
// (no tapes) before.
TEST_F(GameLoopTest, BadLevelsAreRefusedAndTheNextPlayableOneStarts) {
  struct Case {
    const char* fixture;
    const char* message;  // part of the logged refusal
  };
  const Case cases[] = {
      {"FlatOutline", "Tests/Bad.prefab.json: FlatOutline/Sliver: its outline encloses no area"},
      {"ZeroScale", "Tests/Bad.prefab.json: ZeroScale/Flat: its scale is 0"},
      {"FarAway", "/children/1/transform/position: the position is not finite"},
      {"NoTapes", "Tests/Bad.prefab.json: NoTapes: the level has no tapes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::filesystem::copy_file(std::filesystem::path(KELVO_DEFAULT_ASSETS_DIR) / ".." / "tests" /
                                   "data" / "BadLevels" / (std::string(c.fixture) + ".prefab.json"),
                               root / "assets" / "Tests" / "Bad.prefab.json",
                               std::filesystem::copy_options::overwrite_existing);
    Table({"Tests/Bad", "Tests/One"});
    testing_support::LogCapture errors(kelvo::LogLevel::Error);
    engine.reset();
    std::filesystem::remove_all(root / "data");
    Start(0);
    Step();
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->gameObject().Name(), "Tests/One");
    EXPECT_EQ(Game().PlayData().levelIndex, 1);
    EXPECT_EQ(StageLabel(), "STAGE 2");
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(scene.noticeText->GetText(), "STAGE 1 could not be loaded and was skipped");
    EXPECT_THAT(errors.Messages(kelvo::LogLevel::Error),
                ::testing::Contains(::testing::HasSubstr(c.message)));
  }
}

// No entry loads: load step 7 still runs (the previous banner and the hand go), and the player
// is told, with a retry that loads the index again.
TEST_F(GameLoopTest, ALevelThatDoesNotLoadHidesTheBannersAndOffersARetry) {
  Table({"Tests/Missing"});
  Start();
  scene.levelFailedAnimation->gameObject().SetActive(true);
  scene.levelCompleteAnimation->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(CurrentLevel(), nullptr);
  EXPECT_TRUE(Game().NoLevel());
  EXPECT_FALSE(scene.levelFailedAnimation->gameObject().ActiveSelf());
  EXPECT_FALSE(scene.levelCompleteAnimation->gameObject().ActiveSelf());
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(scene.noticeText->GetText(), "STAGE 1 could not be loaded");
  EXPECT_TRUE(scene.noticeRetryButton->gameObject().ActiveSelf());

  // The file turns up; the retry loads it.
  WriteLevel("Tests/Missing", false, {{"Orange", 0.f, 1.f}}, {"Orange"});
  Game().Retry();
  ASSERT_TRUE(RunUntil([&] { return CurrentLevel() != nullptr; }, 30));
  EXPECT_FALSE(NoticeShown());
  EXPECT_EQ(Game().PlayData().levelIndex, 0);
}

// A damaged but readable index: below 0 it stranded the game ("no level to play", wave -2 ...),
// at the top of int it overflowed. One warning, a usable index, rewritten at the next save.
TEST_F(GameLoopTest, OutOfRangeSavedIndexIsRepaired) {
  struct Case {
    int saved;
    int want;
  };
  for (const Case& c : {Case{-1, 0}, Case{INT_MIN, 0}, Case{INT_MAX, PlayData::kMaxLevelIndex}}) {
    SCOPED_TRACE(c.saved);
    Table({"Tests/One", "Tests/One"});
    engine.reset();
    std::filesystem::remove_all(root / "data");
    int warnings = 0;
    kelvo::LogSubscription logs(
        [&](kelvo::LogLevel level, const std::string& text, const std::string&) {
          if (level == kelvo::LogLevel::Warning && text.find("levelIndex") != std::string::npos)
            ++warnings;
        });
    Start(c.saved);
    Step();
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Game().PlayData().levelIndex, c.want);
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(StageLabel(), "STAGE " + std::to_string(c.want + 1));
    ASSERT_TRUE(CompleteLevel());
    const int next = std::min(c.want + 1, PlayData::kMaxLevelIndex);
    ASSERT_TRUE(RunUntil([&] { return PlayData::Load(1).levelIndex == next; }));
  }
}

// A save that fails (here the file's place is taken by a folder) is told to the player once, for
// a few seconds, and kept for the program's exit code; play goes on.
TEST_F(GameLoopTest, AFailedSaveIsToldOnce) {
  Table({"Tests/One", "Tests/One", "Tests/One"});
  Start();
  Step();
  std::filesystem::create_directories(root / "data" / "pzplaydata" / "blocked");
  EXPECT_FALSE(Game().SaveFailed());
  for (int level = 0; level < 2; ++level) {
    SCOPED_TRACE(level);
    const Level* current = CurrentLevel();
    ASSERT_TRUE(CompleteLevel());
    ASSERT_TRUE(UntilNextLevel(current));
    EXPECT_TRUE(Game().SaveFailed());
    EXPECT_EQ(NoticeShown(), level == 0);
    if (level == 0) {
      EXPECT_EQ(scene.noticeText->GetText(), "Progress could not be saved");
      EXPECT_FALSE(scene.noticeRetryButton->gameObject().ActiveSelf());
    }
  }
  EXPECT_EQ(Game().PlayData().levelIndex, 2);
}

}  // namespace
}  // namespace Pellora::testing

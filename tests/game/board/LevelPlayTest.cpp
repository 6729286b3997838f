// A level played against the main scene's real controller, reward popup and hint hand. In
// LevelPlayTest the entry stays inactive (no level loop): each test initialises the pieces and
// starts the level itself; LoopedLevelTest lets the level loop start the level as the game does.

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/sound/Channel.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "game/board/BoardFixture.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/loop/GameManager.h"
#include "game/loop/Main.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/RewardPopup.h"
#include "game/presentation/TutorialHand.h"
#include "game/scene/MainScene.h"
#include "kelvo/render/Camera.h"
#include "kelvo/ui/Image.h"
#include "support/StandIns.h"

namespace Pellora {
namespace {

class LevelPlayTest : public testing::BoardFixture {
 protected:
  /// The board and the scene; `settings` adds GameSettings fields.
  void Start(const std::string& settings = "") {
    StartBoard(std::string(R"("randomize":false,"hideAd":true,"tapeContainerCount":1)") +
               (settings.empty() ? "" : "," + settings));
    MainScene::Options options;
    options.levelTable = "";
    options.withFramework = false;
    scene = MainScene::Create(*engine_, options);
    scene.main->gameObject().SetActive(false);
    scene.match3Controller->Initialize(scene.gameManager->Services());
    scene.rewardPopup->Initialize();
    levelObject->transform().SetParent(scene.levelContainer.Get());
  }
  void Play(int levelIndex = 0) {
    level->Initialize(scene.gameManager->Services(), levelIndex, scene.match3Controller);
    level->StartPlaying();
  }
  static void Tap(Tape* t) { t->OnPointerDown(t->GetPositionAt(0.9f)); }
  Match3Controller& Controller() { return *scene.match3Controller; }
  /// Steps frames until `done` holds (at most `seconds`); returns whether it did.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
      if (done())
        return true;
      RunFrames(1);
    }
    return done();
  }

  MainScene scene;
};

// Nothing to deal (two colours, no three of a kind) and no holder: stuck from the start.
struct StuckCase {
  int levelIndex;
  const char* why;
  friend void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.why; }
};
class StuckBoardTest : public LevelPlayTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckBoardTest, FailsInTheFirstPassWhenNoExtraBoxCanHelp) {
  Start(R"("temporaryTapeContainerCapacity":0,"extraContainerUnlockLevel":5)");
  AddTape("TapeC0", 0.f, 0.f, 2.f);
  AddTape("TapeC1", 0.f, 1.5f, 2.f);
  Play(GetParam().levelIndex);
  EXPECT_TRUE(level->ContainerColorSets().empty());
  EXPECT_EQ(level->CurrentState(), Level::State::Failed);
  EXPECT_FALSE(scene.rewardPopup->Opening());
}

INSTANTIATE_TEST_SUITE_P(Levels, StuckBoardTest,
                         ::testing::Values(StuckCase{0, "BelowTheUnlockLevel"},
                                           StuckCase{4, "NoLockedBoxToOffer"}),
                         [](const auto& test) { return std::string(test.param.why); });

// The level loop plays the level placed under the level container (no level table), with the
// framework's services, so the reward popup's advertisement flow runs as in the game.
class LoopedLevelTest : public LevelPlayTest {
 protected:
  void StartLooped(const std::string& settings) {
    StartBoard(
        std::string(
            R"("randomize":false,"hideAd":true,"temporaryTapeContainerCapacity":0,"extraContainerUnlockLevel":1,)") +
        settings);
    MainScene::Options options;
    options.levelTable = "";
    testing_support::InstallStandIns(*engine_);
    scene = MainScene::Create(*engine_, options);
    levelObject->transform().SetParent(scene.levelContainer.Get());
  }
  /// Runs until the reward popup stands open; false when it did not within `seconds`.
  bool UntilOffered(float seconds) {
    return RunUntil([&] { return scene.rewardPopup->Opening(); }, seconds);
  }
};

TEST_F(LoopedLevelTest, StuckBoardOffersTheLockedBoxAndFailsWhenRefused) {
  StartLooped(R"("tapeContainerCount":1)");
  AddTape("TapeC0", 0.f, 0.f, 2.f);
  AddTape("TapeC1", 0.f, 1.5f, 2.f);  // free, but its colour has no box
  level->colorSequence = {"C0", "C1"};
  RunFrames(1);
  ASSERT_EQ(level->CurrentState(), Level::State::Playing);
  // The first pass ran while the boxes were dropping in: no dead end then.
  EXPECT_FALSE(scene.rewardPopup->Opening());

  ASSERT_TRUE(UntilOffered(1.2f));
  // Waiting for the player's answer, whatever the time.
  RunSeconds(3.f);
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);

  scene.rewardPopup->OnCloseButtonClicked();
  ASSERT_TRUE(RunUntil([&] { return level->CurrentState() != Level::State::Playing; }, 1.f));
  EXPECT_EQ(level->CurrentState(), Level::State::Failed);
}

TEST_F(LoopedLevelTest, UnlockedBoxLetsPlayGoOnUntilTheNextDeadEndFails) {
  // Three open boxes of C0 and one locked slot; nothing for C1 or C2 until the unlock.
  StartLooped(R"("tapeContainerCount":3)");
  AddTape("TapeC0", 0.f, 0.f, 2.f);                    // under the stranded tape
  Tape* stranded = AddTape("TapeC2", 0.f, 1.5f, 2.f);  // no box will ever take C2
  Tape* waiting = AddTape("TapeC1", 2.f, 0.f, 2.f);    // the unlocked box brings C1
  level->colorSequence = {"C0", "C0", "C0", "C1"};
  ASSERT_TRUE(UntilOffered(1.5f));
  ASSERT_TRUE(RunUntil(
      [&] { return Main::SystemService() && Main::SystemService()->RewardedReady(); }, 10.f))
      << "no rewarded advertisement became ready";
  scene.rewardPopup->OnRewardButtonClicked();

  // Granted: the locked box leaves and an open C1 box takes its slot; play goes on.
  ASSERT_TRUE(
      RunUntil([&] { return Controller().ExistsTapeContainerFor(waiting->ColorSet()); }, 3.f));
  RunSeconds(2.f);
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);
  EXPECT_FALSE(scene.rewardPopup->Opening());

  Tap(waiting);
  ASSERT_TRUE(waiting->Removed());
  // Once the C1 tape has landed only C2 is free, and no locked box is left to offer.
  ASSERT_TRUE(RunUntil([&] { return level->CurrentState() != Level::State::Playing; }, 4.f));
  EXPECT_EQ(level->CurrentState(), Level::State::Failed);
  EXPECT_FALSE(stranded->Removed());
  EXPECT_FALSE(scene.rewardPopup->Opening());
}

// The tapes and boxes play their sounds on the game's sound manager, handed to them with the level.
TEST_F(LoopedLevelTest, ThePeelTheArrivalAndTheFullBoxAreHeard) {
  // The game's own clips: the peel sounds are loaded before the first tap, so one that could
  // not load would never be heard.
  std::filesystem::copy(std::filesystem::path(KELVO_DEFAULT_ASSETS_DIR) / "Sounds",
                        root_ / "assets" / "Sounds", std::filesystem::copy_options::recursive);
  StartLooped(R"("tapeContainerCount":1)");
  std::vector<Tape*> tapes;
  for (int i = 0; i < 3; ++i)
    tapes.push_back(AddTape("TapeC0", 2.5f * static_cast<float>(i) - 2.5f, 0.f, 2.f));
  level->colorSequence = {"C0"};
  RunSeconds(0.5f);
  ASSERT_EQ(level->CurrentState(), Level::State::Playing);
  Orvik::HyperCasual::SoundManager* sound = Orvik::HyperCasual::SoundManager::Instance();
  ASSERT_NE(sound, nullptr);

  std::set<std::string> heard;
  const auto listen = [&] {
    engine_->Workers().WaitIdle();
    for (const auto& channel : sound->SeChannels()) {
      if (const std::optional<std::string> name = channel->ClipName(); name && channel->Busy())
        heard.insert(*name);
    }
    return level->CurrentState() == Level::State::Completed && !Controller().Animating();
  };
  for (Tape* t : tapes) {
    Tap(t);
    ASSERT_TRUE(t->Removed());
    RunUntil([&] { return listen() || heard.count("tape_in") > 0; }, 2.f);
  }
  ASSERT_TRUE(RunUntil(listen, 4.f));
  EXPECT_EQ(heard.count("tape_in"), 1u);
  EXPECT_EQ(heard.count("box_complete"), 1u);
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const std::string& n) {
    return n.rfind("tape_", 0) == 0 && n.size() == 6;
  })) << "no peel sound";
}

// On the board plane and off it (a level moved in depth): the burst is where the tape was.
class FinishEffectTest : public LoopedLevelTest, public ::testing::WithParamInterface<float> {};

TEST_P(FinishEffectTest, IsTimedFromTheTapEvenInRecordModeAtTheTapesPoint) {
  StartLooped(R"("tapeContainerCount":1,"recordMode":true)");
  Tape* t = AddTape("TapeC0", 0.25f, -0.5f, 5.f);
  kelvo::Transform& tr = t->transform();
  tr.SetPosition({tr.Position().x, tr.Position().y, GetParam()});
  level->colorSequence = {"C0"};
  RunSeconds(0.5f);
  ASSERT_EQ(level->CurrentState(), Level::State::Playing);
  const auto& effects = Main::EffectManager()->FinishEffectPool();
  ASSERT_TRUE(effects.ActiveItems().empty());

  const kelvo::Vector3 tapped = tr.Position();
  Tap(t);
  const float d = 0.44794f;  // the full peel of a 5-unit tape
  RunSeconds(d - 0.05f - 2.f / 60.f);
  EXPECT_TRUE(effects.ActiveItems().empty());
  RunSeconds(3.f / 60.f);
  ASSERT_EQ(effects.ActiveItems().size(), 1u);
  const kelvo::Vector3 at = effects.ActiveItems().front()->transform().Position();
  EXPECT_NEAR(at.x, tapped.x, 1e-5f);
  EXPECT_NEAR(at.y, tapped.y, 1e-5f);
  EXPECT_NEAR(at.z, tapped.z, 1e-5f);
  // The peel itself started 0.1 s late and is still running.
  EXPECT_TRUE(t->Removing());
}

INSTANTIATE_TEST_SUITE_P(Depths, FinishEffectTest, ::testing::Values(0.f, -0.f, 0.3f));

TEST_F(LevelPlayTest, NoDeadEndWhileATapeIsRemovedOrFlying) {
  Start(R"("temporaryTapeContainerCapacity":0,"extraContainerUnlockLevel":5)");
  Tape* boxed = AddTape("TapeC0", -1.f, 0.f, 2.f);
  Tape* stranded = AddTape("TapeC1", 1.f, 0.f, 2.f);
  level->colorSequence = {"C0"};
  Play(0);
  RunSeconds(0.5f);  // the box has dropped in

  // No place for the stranded colour: the tap is refused and leaves the tape as it was.
  Tap(stranded);
  EXPECT_FALSE(stranded->Removing());
  EXPECT_FALSE(stranded->Removed());

  Tap(boxed);
  ASSERT_TRUE(boxed->Removing());
  double lastBusy = 0.0;
  const bool failed = RunUntil(
      [&] {
        if (boxed->Removing() || Controller().Animating())
          lastBusy = kelvo::Time::Now();
        return level->CurrentState() == Level::State::Failed;
      },
      4.f);
  ASSERT_TRUE(failed);
  EXPECT_GT(lastBusy, 0.5);
  EXPECT_TRUE(boxed->Removed());
  // Found by the first pass after everything had settled.
  EXPECT_LE(kelvo::Time::Now() - lastBusy, 1.1);
}

TEST_F(LevelPlayTest, CompletedOnlyWhenTheLastFlightEnds) {
  Start();
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 3.f);
  level->colorSequence = {"C0"};
  Play(0);
  RunSeconds(0.5f);
  Tap(t);
  EXPECT_TRUE(t->Removed());
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);

  ASSERT_TRUE(RunUntil([&] { return !t->Removing(); }, 1.f));
  // Peeled and handed over; the roll is still flying.
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);
  EXPECT_TRUE(Controller().Animating());

  ASSERT_TRUE(RunUntil([&] { return level->CurrentState() == Level::State::Completed; }, 2.f));
  // The check ran in the flight's own last callback: the roll has landed.
  EXPECT_FALSE(Controller().Animating());
}

class HintTest : public LevelPlayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HintTest, AfterIdleSecondsTheHandPointsAtTheLastFreeTapeWithABox) {
  const bool recordMode = GetParam();
  Start(std::string(R"("hintSeconds":2,"recordMode":)") + (recordMode ? "true" : "false"));
  AddTape("TapeC1", -1.5f, -1.f, 1.f);                // free, no box of its colour: only a fallback
  AddTape("TapeC0", -0.5f, -1.f, 1.f);                // free, its colour has a box
  Tape* target = AddTape("TapeC0", 0.5f, -1.f, 1.f);  // the last such: the hint's target
  AddTape("TapeC1", 1.5f, -1.f, 1.f);
  level->colorSequence = {"C0"};
  TutorialHand& hand = *scene.hand;
  Play(0);
  RunSeconds(1.9f);
  EXPECT_FALSE(hand.Playing());
  RunSeconds(1.2f);
  if (recordMode) {
    EXPECT_FALSE(hand.Playing());
    return;
  }
  ASSERT_TRUE(hand.Playing());
  const kelvo::Vector3 want = scene.camera->WorldToScreenPoint(target->GetPositionAt(0.9f));
  const kelvo::Vector3 at = hand.image->transform().Position();
  EXPECT_NEAR(at.x, want.x, 0.5f);
  EXPECT_NEAR(at.y, want.y, 0.5f);

  // The hand keeps playing until a tap stops it; the tap restarts the idle clock.
  RunSeconds(2.f);
  EXPECT_TRUE(hand.Playing());
  level->OnPointerDown(nullptr, {});
  EXPECT_FALSE(hand.Playing());
  RunSeconds(1.5f);
  EXPECT_FALSE(hand.Playing());
  RunSeconds(1.6f);
  EXPECT_TRUE(hand.Playing());
}

INSTANTIATE_TEST_SUITE_P(Modes, HintTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "RecordMode" : "Normal"; });

}  // namespace
}  // namespace Pellora

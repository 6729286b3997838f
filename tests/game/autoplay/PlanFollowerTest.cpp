// The bot playing by the level solver's plan, through the real input path: shipped levels, a
// board that defeats the bot's own choice, a box filled from the holder, the extra box, and a
// live game that leaves the plan.
#include "game/autoplay/PlanFollower.h"

#include <gmock/gmock.h>

#include "game/autoplay/AutoPlayer.h"
#include "game/loop/LoopFixture.h"
#include "game/presentation/RewardPopup.h"

namespace Pellora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class PlanFollowerTest : public LoopFixture {
 protected:
  PlanFollowerTest() { step = 1.f / 60.f; }

  AutoPlayer::Options BotOptions(int levels, bool plan) {
    return {.levels = levels, .followPlan = plan, .report = [this](const std::string& l) {
              lines.push_back(l);
            }};
  }

  /// One open box (orange, then green) and a two-place holder. The bottom orange tape lies
  /// under a purple and a green tape; purple never gets a box. The bot's own choice sends both
  /// free greens to the holder (green comes next) and is stuck with the purple; the winning
  /// order frees the orange first with the purple and one green in the holder.
  void TrapBoard() {
    Settings(R"("tapeContainerCount": 1, "temporaryTapeContainerCapacity": 2,
                "levelCompleteDelay": 0.1, "_levelCompleteDuration": 0.2,
                "levelFailedDuration": 0.2)");
    WriteLevel("Tests/Trap", false,
               {{"Orange", -1.2f, 0.f},
                {"Orange", 0.f, 0.f},
                {"Purple", 0.6f, 0.2f, 90.f},
                {"Green", 0.6f, 0.8f, 90.f},
                {"Green", 1.5f, 0.f},
                {"Orange", -1.2f, 1.5f}},
               {"Orange", "Green"});
    Table({"Tests/Trap"});
  }

  std::vector<std::string> lines;
};

TEST_F(PlanFollowerTest, PlaysShippedLevelsByThePlanOneTapPerTape) {
  ShippedSettings();
  Table({"Levels/Level001", "Levels/Level006"});
  Start();
  AutoPlayer bot(*engine, BotOptions(2, true));
  Step();
  std::vector<int> tapes{static_cast<int>(CurrentLevel()->Tapes().size())};
  const Level* first = CurrentLevel();
  ASSERT_TRUE(RunUntil([&] { return CurrentLevel() != first && CurrentLevel(); }, 20000));
  tapes.push_back(static_cast<int>(CurrentLevel()->Tapes().size()));
  ASSERT_TRUE(RunUntil([&] { return bot.Done(); }, 40000));
  ASSERT_EQ(bot.Results().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(bot.Results()[i].kind, "completed");
    EXPECT_TRUE(bot.Results()[i].planFollowed);
    EXPECT_EQ(bot.Results()[i].taps, tapes[i]);
  }
  // No warning: only the two level lines, each marked as played by the plan.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], MatchesRegex("level 1: completed, [0-9]+\\.[0-9] s, [0-9]+ taps?, plan"));
  EXPECT_THAT(lines[1], EndsWith(", plan"));
}

TEST_F(PlanFollowerTest, TheBotsOwnChoiceFailsTheTrapBoard) {
  TrapBoard();
  Start();
  AutoPlayer bot(*engine, BotOptions(1, false));
  ASSERT_TRUE(RunUntil([&] { return bot.Failed() > 0 || bot.Done(); }, 6000));
  EXPECT_EQ(bot.Failed(), 1);
  EXPECT_EQ(bot.Completed(), 0);
}

TEST_F(PlanFollowerTest, ThePlanWinsTheTrapBoard) {
  TrapBoard();
  Start();
  AutoPlayer bot(*engine, BotOptions(1, true));
  ASSERT_TRUE(RunUntil([&] { return bot.Failed() > 0 || bot.Done(); }, 6000));
  EXPECT_EQ(bot.Failed(), 0);
  ASSERT_EQ(bot.Completed(), 1);
  EXPECT_EQ(bot.Results().front().taps, 6);
  EXPECT_THAT(lines, ElementsAre(EndsWith("6 taps, plan")));
}

TEST_F(PlanFollowerTest, WaitsForABoxFilledFromTheHolderToLeave) {
  // Each green covers an orange: the plan sends the three greens to the holder while the
  // oranges fill their box. The green box that follows takes all three from the holder and
  // leaves at once; only then does the purple box come for the last tape.
  Settings(R"("tapeContainerCount": 1, "temporaryTapeContainerCapacity": 3,
              "levelCompleteDelay": 0.1, "_levelCompleteDuration": 0.2)");
  std::vector<TapeDraft> tapes;
  for (const float x : {-1.5f, 0.f, 1.5f})
    tapes.push_back({"Orange", x, 0.f});
  for (const float x : {-1.5f, 0.f, 1.5f})
    tapes.push_back({"Green", x + 0.5f, 0.5f, 90.f});
  tapes.push_back({"Purple", 0.f, 1.5f});
  WriteLevel("Tests/Pulled", false, tapes, {"Orange", "Green", "Purple"});
  Table({"Tests/Pulled"});
  Start();
  AutoPlayer bot(*engine, BotOptions(1, true));
  ASSERT_TRUE(RunUntil([&] { return bot.Done() || bot.Failed() > 0; }, 6000));
  EXPECT_THAT(lines, ElementsAre(EndsWith("7 taps, plan")));
}

TEST_F(PlanFollowerTest, BuysThePlannedExtraBox) {
  // One open box (orange) and a one-place holder; both greens lie over the orange tape: the
  // level is won only with the locked green box.
  Settings(R"("tapeContainerCount": 1, "temporaryTapeContainerCapacity": 1,
              "extraContainerUnlockLevel": 1, "levelCompleteDelay": 0.1,
              "_levelCompleteDuration": 0.2)");
  WriteLevel("Tests/Extra", false,
             {{"Orange", 0.f, 0.f}, {"Green", 0.6f, 0.3f, 90.f}, {"Green", 0.6f, 0.75f, 90.f}},
             {"Orange", "Green"});
  Table({"Tests/Extra"});
  Start();
  AutoPlayer bot(*engine, BotOptions(1, true));
  // The row holds further locked boxes once the bought one is replaced: one offer only.
  ASSERT_TRUE(RunUntil([&] { return State() == Level::State::Playing; }, 600));
  int offers = 0;
  bool open = scene.rewardPopup->Opening();
  ASSERT_TRUE(RunUntil(
      [&] {
        offers += scene.rewardPopup->Opening() && !open ? 1 : 0;
        open = scene.rewardPopup->Opening();
        return bot.Done() || bot.Failed() > 0;
      },
      6000));
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(bot.Completed(), 1);
  EXPECT_THAT(lines, ElementsAre(EndsWith("3 taps, plan")));
}

TEST_F(PlanFollowerTest, LeavesThePlanWhenTheBoardDiverges) {
  // The plan taps the orange into its box, then the purple into the holder; the purple is
  // peeled behind the bot's back right after its first tap.
  Settings(R"("tapeContainerCount": 1, "levelCompleteDelay": 0.1, "_levelCompleteDuration": 0.2)");
  WriteLevel("Tests/Diverge", false, {{"Purple", -1.f, 0.f}, {"Orange", 1.f, 0.f}},
             {"Orange", "Purple"});
  Table({"Tests/Diverge"});
  Start();
  AutoPlayer bot(*engine, BotOptions(1, true));
  ASSERT_TRUE(RunUntil([&] { return CurrentLevel() != nullptr; }, 600));
  Tape* purple = CurrentLevel()->Tapes()[0].Get();
  Tape* orange = CurrentLevel()->Tapes()[1].Get();
  ASSERT_TRUE(RunUntil([&] { return orange->Removed(); }, 600));
  ASSERT_FALSE(purple->Removed());
  purple->OnPointerDown(purple->GetPositionAt(0.5f));
  ASSERT_TRUE(RunUntil([&] { return bot.Done(); }, 3000));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "level 1: plan left at move 2 of 2: a tape the plan did not tap came off; the bot "
            "chooses from here");
  EXPECT_THAT(lines[1], HasSubstr("completed"));
  EXPECT_FALSE(bot.Results().front().planFollowed);
}

}  // namespace
}  // namespace Pellora::testing

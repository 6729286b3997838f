// The bot plays through the real input path: presses go to the platform's pointer source, the
// UI dispatch and the pointer-down catcher.
#include "game/autoplay/AutoPlayer.h"

#include <gmock/gmock.h>

#include "game/containers/Match3Controller.h"
#include "game/loop/LoopFixture.h"
#include "game/presentation/RewardPopup.h"

namespace Pellora::testing {
namespace {

using ::testing::Contains;
using ::testing::MatchesRegex;

class AutoPlayerTest : public LoopFixture {
 protected:
  AutoPlayerTest() { step = 1.f / 60.f; }

  /// Runs until the bot is done; false when `limit` frames pass first.
  bool Play(AutoPlayer& bot, int limit = 20000) {
    return RunUntil([&] { return bot.Done(); }, limit);
  }
};

TEST_F(AutoPlayerTest, CompletesTheFirstShippedLevelsTappingEveryTapeOnce) {
  ShippedSettings();
  Start();
  std::vector<std::string> lines;
  AutoPlayer bot(*engine,
                 {.levels = 2, .report = [&](const std::string& l) { lines.push_back(l); }});
  Step();
  std::vector<int> tapes{static_cast<int>(CurrentLevel()->Tapes().size())};
  const Level* first = CurrentLevel();
  ASSERT_TRUE(RunUntil([&] { return CurrentLevel() != first && CurrentLevel(); }, 20000));
  tapes.push_back(static_cast<int>(CurrentLevel()->Tapes().size()));
  ASSERT_TRUE(Play(bot));
  EXPECT_EQ(bot.Completed(), 2);
  EXPECT_EQ(bot.Failed(), 0);
  ASSERT_EQ(bot.Results().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(bot.Results()[i].levelNumber, static_cast<int>(i) + 1);
    EXPECT_EQ(bot.Results()[i].kind, "completed");
    // Each tap peeled a tape fully: the catcher's choice always fell on the bot's tape.
    EXPECT_EQ(bot.Results()[i].taps, tapes[i]);
    EXPECT_GT(bot.Results()[i].seconds, 0.0);
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], MatchesRegex("level 1: completed, [0-9]+\\.[0-9] s, [0-9]+ taps?"));
  EXPECT_EQ(bot.Summary(), "autoplay: 2 completed, 0 failed");
}

TEST_F(AutoPlayerTest, AcceptsTheExtraBoxInADeadEnd) {
  // One open box (orange) and a one-place holder; both green tapes lie over the orange one, so
  // the second green finds no place: the locked green box is offered for a rewarded ad.
  Settings(R"("tapeContainerCount": 1, "temporaryTapeContainerCapacity": 1,
              "extraContainerUnlockLevel": 1, "levelCompleteDelay": 0.1,
              "_levelCompleteDuration": 0.2)");
  WriteLevel("Tests/DeadEnd", false,
             {{"Orange", 0.f, 0.f}, {"Green", 0.6f, 0.3f, 90.f}, {"Green", 0.6f, 0.75f, 90.f}},
             {"Orange", "Green"});
  Table({"Tests/DeadEnd"});
  Start();
  bool offered = false;
  AutoPlayer bot(*engine, {.levels = 1});
  ASSERT_TRUE(RunUntil(
      [&] {
        offered = offered || scene.rewardPopup->Opening();
        return bot.Done();
      },
      6000));
  EXPECT_TRUE(offered);
  EXPECT_EQ(bot.Completed(), 1);
  EXPECT_EQ(bot.Failed(), 0);
  EXPECT_EQ(bot.Results().front().taps, 3);
  EXPECT_THAT(ShownPlacements(), Contains("add_slot_1"));
}

TEST_F(AutoPlayerTest, PrefersATapeWithAnOpenBox) {
  // Orange has the open box; the purple tape would have to wait in the holder.
  Settings(R"("tapeContainerCount": 1)");
  WriteLevel("Tests/Choice", false, {{"Purple", -1.f, 0.f}, {"Orange", 1.f, 0.f}},
             {"Orange", "Purple"});
  Table({"Tests/Choice"});
  Start();  // no bot: only its choice is asked
  Frames(2);
  ASSERT_TRUE(RunUntil([&] { return !scene.match3Controller->Animating(); }, 200));
  Tape* chosen = AutoPlayer::ChooseTape(Game());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->gameObject().Name(), "TapeOrange");
  EXPECT_TRUE(AutoPlayer::TapPoint(Game(), *chosen).has_value());
}

// The level tool's model of this chooser lets a completed box's successor arrive at once; the
// bot chose while it was still on its way and tapped purple (open box) before green.
TEST_F(AutoPlayerTest, WaitsForTheNextBoxBeforeChoosing) {
  Settings(R"("tapeContainerCount": 2)");
  WriteLevel("Tests/NextBox", false,
             {{"Purple", -1.2f, 0.f},
              {"Green", 0.f, -1.f},
              {"Green", 0.f, 0.f},
              {"Green", 0.f, 1.f},
              {"Orange", 1.2f, -1.f},
              {"Orange", 1.2f, 0.f},
              {"Orange", 1.2f, 1.f}},
             {"Orange", "Purple", "Green"});
  Table({"Tests/NextBox"});
  Start();  // no bot: only its choice is asked
  Frames(2);
  ASSERT_TRUE(RunUntil([&] { return !scene.match3Controller->Animating(); }, 200));
  const auto orangesLeft = [&] {
    int left = 0;
    for (const kelvo::Ref<Tape>& t : CurrentLevel()->Tapes()) {
      if (t && t->gameObject().Name() == "TapeOrange" && !t->Removed() && !t->Removing()) {
        ++left;
        if (t->CanRemove())
          t->OnPointerDown(t->GetPositionAt(0.5f));
      }
    }
    return left;
  };
  ASSERT_TRUE(RunUntil([&] { return orangesLeft() == 0; }, 100));
  Frames(1);
  ASSERT_TRUE(scene.match3Controller->Animating());
  EXPECT_EQ(AutoPlayer::ChooseTape(Game()), nullptr);  // the green box is still to come
  ASSERT_TRUE(RunUntil([&] { return !scene.match3Controller->Animating(); }, 600));
  Tape* chosen = AutoPlayer::ChooseTape(Game());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->gameObject().Name(), "TapeGreen");
}

// A level that always fails used to be retried forever (the stall guard counted failures as
// level ends): the bot now gives up after its limit of failed tries in a row, saying why.
TEST_F(AutoPlayerTest, GivesUpOnALevelThatAlwaysFails) {
  Settings(std::string(kNoHolder) + R"(, "levelFailedDuration": 0.2)");
  Table({"Tests/Stuck"});
  Start();
  AutoPlayer bot(*engine, {.levels = 1, .maxFailedTries = 3});
  ASSERT_TRUE(RunUntil([&] { return bot.GaveUp(); }, 6000));
  EXPECT_EQ(bot.Failed(), 3);
  EXPECT_EQ(bot.Completed(), 0);
  EXPECT_EQ(bot.GiveUpReason(), "level 1 failed 3 times in a row");
}

TEST_F(AutoPlayerTest, GivesUpWhenNoLevelLoads) {
  Table({"Tests/Missing"});
  Start();
  AutoPlayer bot(*engine, {.levels = 1});
  ASSERT_TRUE(RunUntil([&] { return bot.GaveUp(); }, 60));
  EXPECT_EQ(bot.GiveUpReason(), "level 1 could not be loaded");
}

// After a failed try the bot varies its choice: the same board (a retry deals the same colours)
// gets a different tape at some decision, and without failures it is the usual best.
TEST_F(AutoPlayerTest, VariesItsChoiceAfterAFailedTry) {
  Settings(R"("tapeContainerCount": 2)");
  WriteLevel("Tests/Choice", false, {{"Purple", -1.f, 0.f}, {"Orange", 1.f, 0.f}},
             {"Orange", "Purple"});
  Table({"Tests/Choice"});
  Start();
  Frames(2);
  ASSERT_TRUE(RunUntil([&] { return !scene.match3Controller->Animating(); }, 200));
  Tape* best = AutoPlayer::ChooseTape(Game());
  ASSERT_NE(best, nullptr);
  for (int decision = 0; decision < 8; ++decision)
    EXPECT_EQ(AutoPlayer::ChooseTape(Game(), 0, decision), best);
  bool varied = false;
  for (int tries = 1; tries <= 4; ++tries) {
    for (int decision = 0; decision < 8; ++decision) {
      Tape* t = AutoPlayer::ChooseTape(Game(), tries, decision);
      ASSERT_NE(t, nullptr);
      varied = varied || t != best;
    }
  }
  EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace Pellora::testing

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

}  // namespace
}  // namespace Pellora::testing

/*
 * Checks how a value is drawn for each A/B test entry when the service starts, and how the draw is
 * saved and kept over a restart. Tests pass entries to Start() and read testGroupValues, where an
 * entry's index picks the slot and the text is its prefix, an underscore and the drawn value.
 */
#include <gtest/gtest.h>

#include "framework/hypercasual/abtest/AbTest.h"
#include "framework/system/ServiceFixture.h"

namespace Orvik::HyperCasual::test {
namespace {

using kelvo::LogLevel;
using Entry = SystemService::AbTestEntry;

class AbTestDrawTest : public ServiceFixture {};

TEST_F(AbTestDrawTest, NoEntriesStillAssignsAndSaves) {
  // Starts out wrong, so that the last check proves the start resets the flag even with no
  // entries.
  AbTest::isExample = true;
  Start();
  EXPECT_TRUE(Service().GetSaveData()->testGroupAssigned);
  EXPECT_TRUE(SaveData::FromJson(Stored())->testGroupAssigned);
  EXPECT_TRUE(Service().GetSaveData()->testGroupValues.empty());
  EXPECT_FALSE(AbTest::isExample);
}

TEST_F(AbTestDrawTest, GroupsAreDrawnOnceAndKept) {
  Start({Entry::CreateBool(0, "Example"), Entry{1, "Speed", {"slow", "fast", "max"}}});
  const std::vector<std::string> drawn = Service().GetSaveData()->testGroupValues;
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_TRUE(drawn[0] == "Example_on" || drawn[0] == "Example_off");
  EXPECT_EQ(AbTest::isExample, drawn[0] == "Example_on");
  Restart();
  Start({Entry::CreateBool(0, "Example"), Entry{1, "Speed", {"slow", "fast", "max"}}});
  EXPECT_EQ(Service().GetSaveData()->testGroupValues, drawn);
}

TEST_F(AbTestDrawTest, BoolEntriesSplitEvenly) {
  Start();
  int on = 0;
  constexpr int kDraws = 400;
  for (int i = 0; i < kDraws; ++i) {
    Service().DebugResetAbTestEntries({Entry::CreateBool(0, "Example")});
    on += AbTest::isExample ? 1 : 0;
  }
  // For 400 even draws the mean is 200 and the standard deviation is sqrt(400 * 0.5 * 0.5) = 10,
  // so a margin of 40 seldom fails by chance.
  EXPECT_NEAR(on, kDraws / 2, kDraws / 10);  // four standard deviations
}

TEST_F(AbTestDrawTest, BadEntriesAreRefusedAndLeaveTheirSlots) {
  LogCapture log;
  Start({Entry{0, "Good", {"x"}}, Entry{3, "Empty", {}}, Entry{-1, "Negative", {"a", "b"}},
         Entry{100, "Huge", {"a", "b"}}, Entry{2, "Late", {"y"}}});
  // The highest accepted index is 2, which gives three slots with slot 1 left empty; the refused
  // 3, -1 and 100 do not lengthen the list.
  EXPECT_EQ(Service().GetSaveData()->testGroupValues,
            (std::vector<std::string>{"Good_x", "", "Late_y"}));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error,
                   "SystemService.InitializeAbTest(): Entry has no value. index=3 prefix=Empty"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "index=-1 prefix=Negative"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "index=100 prefix=Huge"));
}

TEST_F(AbTestDrawTest, ReplacingASlotOverwritesIt) {
  Start({Entry{1, "Old", {"v"}}, Entry{1, "New", {"w"}}});
  EXPECT_EQ(Service().GetSaveData()->testGroupValues, (std::vector<std::string>{"", "New_w"}));
}

}  // namespace
}  // namespace Orvik::HyperCasual::test

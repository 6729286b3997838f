/*
 * Checks what the level calls of the service send to analytics and what they change besides. Each
 * test makes the calls on the service and reads the events back from the recording wrapper,
 * comparing names, parameter order and values. Level time and frame count grow as frames are
 * stepped and begin again at each level start, so values are read without a frame in between when
 * they must match exactly.
 */
#include <gtest/gtest.h>

#include "framework/system/ServiceFixture.h"
#include "kelvo/render/Renderer.h"

namespace Orvik::HyperCasual::test {
namespace {

class LevelReportingTest : public ServiceFixture {
 protected:
  // Starting the service already sends events. They are dropped here so that the tests count just
  // their own.
  LevelReportingTest() {
    Start();
    rec = &Record();
    rec->events.clear();  // the first open
  }
  // Keeps the order in which the parameters were added, so the comparisons check the order as
  // well.
  std::vector<std::string> Names(const Event& e) const {
    std::vector<std::string> out;
    for (const Param& p : e.Parameters)
      out.push_back(p.CustomName);
    return out;
  }
  RecordingWrapper* rec = nullptr;
};

TEST_F(LevelReportingTest, LevelStartCarriesPlayTimeAndWorldWave) {
  struct Case {
    int world, wave;
    std::int64_t worldWave;
  };
  // The expected number is world × 100 + wave: world 2, wave 5 gives 205, and world 0 leaves the
  // bare wave.
  for (const Case& c : {Case{0, 7, 7}, Case{2, 5, 205}, Case{1, 0, 100}}) {
    rec->events.clear();
    Service().OnLevelStart(c.world, c.wave, true, false);
    const auto starts = rec->Named("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]->Type, EventType::LevelStart);
    EXPECT_EQ(Names(*starts[0]), (std::vector<std::string>{"total_play_time", "world_wave"}));
    EXPECT_EQ(Find(*starts[0], "world_wave")->IntValue, c.worldWave);
    // No frame runs between the send and this read, so the times can be compared exactly.
    EXPECT_EQ(Find(*starts[0], "total_play_time")->FloatValue, Service().GetTotalPlayTime());
  }
}

TEST_F(LevelReportingTest, LevelEndAndFailEvents) {
  Service().OnLevelStart(0, 4, true, false);
  Frames(30);
  const double level = Service().LevelTime();
  // Divides in float and widens afterwards. Dividing in double could differ in the last digits and
  // break the exact comparison below. The 30 is the number of frames just stepped.
  const double avg = static_cast<double>(Service().LevelTime() / 30.f);
  Service().OnLevelEnd(0, 4, true, true);
  Service().OnLevelFail(0, 4, true);
  Service().OnPastLevelEnd(0, 4, true);
  Service().OnPastLevelFail(0, 4, true);
  const std::vector<std::string> four{"level_time", "avg_frame_time", "total_play_time",
                                      "world_wave"};
  const auto ends = rec->Named("level_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]->Type, EventType::LevelEnd);
  // The looped flag belongs to level_end alone and comes last; the other three events carry the
  // four common parameters.
  std::vector<std::string> five = four;
  five.push_back("level_looped");
  EXPECT_EQ(Names(*ends[0]), five);
  EXPECT_EQ(Find(*ends[0], "level_time")->FloatValue, level);
  EXPECT_EQ(Find(*ends[0], "avg_frame_time")->FloatValue, avg);
  EXPECT_EQ(Find(*ends[0], "level_looped")->IntValue, 1);
  EXPECT_EQ(Find(*ends[0], "world_wave")->IntValue, 4);
  for (const char* name : {"ov_level_fail", "ov_past_level_end", "ov_past_level_fail"}) {
    const auto events = rec->Named(name);
    ASSERT_EQ(events.size(), 1u) << name;
    EXPECT_EQ(Names(*events[0]), four) << name;
  }
  // The timer keeps running after an end.
  Frames(1);
  EXPECT_GT(Service().LevelTime(), level);
}

TEST_F(LevelReportingTest, EndRightAfterStartReportsZeroNotNaN) {
  Service().OnLevelStart(0, 1, true, false);
  // No frame has passed since the start, so the average would be 0 / 0. It must arrive as 0, as
  // NaN would spoil the reported value.
  Service().OnLevelEnd(0, 1, false, true);
  const auto ends = rec->Named("level_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(Find(*ends[0], "level_time")->FloatValue, 0.0);
  EXPECT_EQ(Find(*ends[0], "avg_frame_time")->FloatValue, 0.0);
  EXPECT_EQ(Find(*ends[0], "level_looped")->IntValue, 0);
}

TEST_F(LevelReportingTest, SilentCallsSendNothingButStartStillResetsAndSaves) {
  // Lets the timer and frame count leave zero, so that the reset below can be seen.
  Frames(10);
  // With the stored data gone, finding some again proves that the silent start saved.
  Service().DeleteSaveData();
  // The third argument decides whether an event is sent, the fourth whether the camera's opaque
  // texture is on. The start further down passes false for both and switches the texture off
  // again.
  Service().OnLevelStart(0, 2, false, true);
  EXPECT_EQ(Service().LevelTime(), 0.f);
  EXPECT_EQ(Service().LevelFrames(), 0);
  EXPECT_FALSE(Stored().empty());
  EXPECT_TRUE(kelvo::render::Renderer::CurrentPipeline()->SupportsCameraOpaqueTexture());
  Service().OnLevelEnd(0, 2, true, false);
  Service().OnLevelFail(0, 2, false);
  Service().OnPastLevelEnd(0, 2, false);
  Service().OnPastLevelFail(0, 2, false);
  EXPECT_TRUE(rec->events.empty());
  Service().OnLevelStart(0, 3, false, false);
  EXPECT_FALSE(kelvo::render::Renderer::CurrentPipeline()->SupportsCameraOpaqueTexture());
}

TEST_F(LevelReportingTest, CustomEvents) {
  Service().SendEvent("tapped");
  Service().SendEvent("picked", std::string(150, 'x'));
  Service().SendEvent("speed", 2.5f);
  ASSERT_EQ(rec->events.size(), 3u);
  EXPECT_TRUE(rec->events[0].Parameters.empty());
  const Param& text = rec->events[1].Parameters.at(0);
  EXPECT_EQ(text.CustomName, "picked_arg");
  // Text is cut to its first 99 characters; the parameter is named after the event with "_arg"
  // added.
  EXPECT_EQ(text.StringValue, std::string(99, 'x'));
  const Param& number = rec->events[2].Parameters.at(0);
  EXPECT_EQ(number.CustomName, "speed_arg");
  // 2.5 has an exact float form, so widening it to double changes nothing.
  EXPECT_EQ(number.FloatValue, 2.5);
}

}  // namespace
}  // namespace Orvik::HyperCasual::test

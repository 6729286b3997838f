/*
 * Drives the ad routines of the system service against simulated SDKs and checks their effect on
 * its clocks, sound and analytics. The ad tests call StartReady for a loaded interstitial, start a
 * coroutine through Run, then step frames until its handle stops running. Results such as
 * LastInterstitialShown are read from the service once the routine has ended, while the
 * simulator's Showing() tells whether an ad is on screen. The attribution test needs no ad, so it
 * starts on the default SDKs that never finish initialising.
 */
#include <gtest/gtest.h>

#include "framework/hypercasual/ads/AdService.h"
#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "framework/system/ServiceFixture.h"

namespace Orvik::HyperCasual::test {
namespace {

class AdsAndTimersTest : public ServiceFixture {
 protected:
  // A started service whose interstitial is loaded.
  void StartReady(const std::string& stored = {}) {
    // Must come first: it rebuilds the scene on SDKs that initialise at once, where the default
    // ones would keep the wait below from succeeding. The record is stored before Start because
    // Start reads it.
    Restart(ReadySdks());
    if (!stored.empty())
      Store(stored);
    Start();
    ASSERT_TRUE(FramesUntil([&] { return Service().Started() && Service().InterstitialReady(); }));
  }
  kelvo::RoutineHandle Run(kelvo::Routine r) { return Service().StartRoutine(std::move(r)); }
};

TEST_F(AdsAndTimersTest, TimersStandStillWhileAFullScreenAdPlays) {
  StartReady();
  Service().OnLevelStart(0, 1, false, false);
  Frames(30);
  const double play = Service().GetTotalPlayTime();
  const float level = Service().LevelTime();
  const int frames = Service().LevelFrames();
  const float timer = Service().InterstitialTimer();
  // A timer still at zero would let the equality checks below pass without proving anything.
  ASSERT_GT(timer, 0.f);

  const kelvo::RoutineHandle show = Run(Service().CoTryShowInterstitial(0.f, "completed_1"));
  // The snapshots predate this frame, so the exact equalities below also require that the frame
  // which opens the ad adds nothing to the clocks.
  Frames(1);
  ASSERT_TRUE(Service().AdPlaying());
  // With no ad on screen yet, -1 is lower than any elapsed time, so the later comparison still
  // holds.
  const float adElapsedBefore = Ads().Showing() ? Ads().Showing()->elapsed : -1.f;
  Frames(20);
  EXPECT_EQ(Service().GetTotalPlayTime(), play);
  EXPECT_EQ(Service().LevelTime(), level);
  EXPECT_EQ(Service().LevelFrames(), frames);
  EXPECT_EQ(Service().InterstitialTimer(), timer);
  // The ad service and the SDK still advance.
  ASSERT_TRUE(Ads().Showing());
  EXPECT_GT(Ads().Showing()->elapsed, adElapsedBefore);

  ASSERT_TRUE(FramesUntil([&] { return !show.IsRunning(); }));
  EXPECT_TRUE(Service().LastInterstitialShown());
  // The interval timer starts again from zero with the ad instead of resuming at its frozen value.
  EXPECT_LT(Service().InterstitialTimer(), 0.1f);
  Frames(10);
  EXPECT_GT(Service().GetTotalPlayTime(), play);
  EXPECT_GT(Service().LevelFrames(), frames);
}

TEST_F(AdsAndTimersTest, IntervalNotReachedShowsNothing) {
  StartReady();
  Frames(6);
  const float timer = Service().InterstitialTimer();
  const kelvo::RoutineHandle show = Run(Service().CoTryShowInterstitial(timer + 1.f, "failed_3"));
  // Run carries the routine to its first wait, so one that declines has ended before any frame is
  // stepped.
  EXPECT_FALSE(show.IsRunning());
  EXPECT_FALSE(Service().LastInterstitialShown());
  EXPECT_FALSE(Service().AdPlaying());
  // The second argument looks ahead in seconds. With the interval at timer + 1, one more second
  // just reaches it, so the bound is inclusive, and half a second falls short.
  EXPECT_TRUE(Service().WillShowInterstitial(timer + 1.f, 1.f));
  EXPECT_FALSE(Service().WillShowInterstitial(timer + 1.f, 0.5f));
}

TEST_F(AdsAndTimersTest, StoreReviewReplacesOneInterstitialAfter1200Seconds) {
  StartReady(R"({"totalPlayTime":1200.0,"testGroupAssigned":true})");
  // Record follows StartReady because Restart drops the recorder and replaces the service it was
  // attached to.
  RecordingWrapper& rec = Record();
  const kelvo::RoutineHandle first = Run(Service().CoTryShowInterstitial(0.f, "completed_9"));
  ASSERT_TRUE(FramesUntil([&] { return !first.IsRunning(); }));
  EXPECT_FALSE(Service().LastInterstitialShown());
  EXPECT_FALSE(Ads().Showing());
  EXPECT_EQ(rec.Named("ov_store_review").size(), 1u);
  EXPECT_TRUE(Service().GetSaveData()->reviewRequested);
  // The flag must be in the stored text too, or the next launch would ask again.
  EXPECT_TRUE(SaveData::FromJson(Stored())->reviewRequested);

  const kelvo::RoutineHandle second = Run(Service().CoTryShowInterstitial(0.f, "completed_10"));
  Frames(1);
  EXPECT_TRUE(Service().AdPlaying());
  ASSERT_TRUE(FramesUntil([&] { return !second.IsRunning(); }));
  EXPECT_TRUE(Service().LastInterstitialShown());
  EXPECT_EQ(rec.Named("ov_store_review").size(), 1u);
}

TEST_F(AdsAndTimersTest, NoReviewJustBelowThePlayTime) {
  // Ten seconds below the limit leaves room for the frames of start up, which add to the play
  // time.
  StartReady(R"({"totalPlayTime":1190.0,"testGroupAssigned":true})");
  RecordingWrapper& rec = Record();
  const kelvo::RoutineHandle show = Run(Service().CoTryShowInterstitial(0.f, "completed_2"));
  Frames(1);
  EXPECT_TRUE(Service().AdPlaying());
  ASSERT_TRUE(FramesUntil([&] { return !show.IsRunning(); }));
  EXPECT_TRUE(rec.Named("ov_store_review").empty());
  EXPECT_FALSE(Service().GetSaveData()->reviewRequested);
}

TEST_F(AdsAndTimersTest, SoundFadesAroundARewardedAd) {
  StartReady();
  Service().LoadRewarded();
  ASSERT_TRUE(FramesUntil([&] { return Service().RewardedReady(); }));
  SoundManager& sound = *scene.soundManager;
  const float volume = sound.MasterVolume();
  const kelvo::RoutineHandle show = Run(Service().CoShowRewarded("add_slot_4"));
  // Long enough for the fade to finish, yet short enough to end before the one-second ad does.
  Frames(40);
  EXPECT_TRUE(Service().AdPlaying());
  EXPECT_LE(sound.MasterVolume(), sound.SilenceThresholdDb() + 1.f);
  ASSERT_TRUE(FramesUntil([&] { return !show.IsRunning(); }));
  EXPECT_TRUE(Service().LastRewardedReceived());
  Frames(40);
  EXPECT_NEAR(sound.MasterVolume(), volume, 0.01f);
}

TEST_F(AdsAndTimersTest, OneAttributionRecordPerFrame) {
  Start();
  RecordingWrapper& rec = Record();
  for (int i = 0; i < 3; ++i) {
    auto info = std::make_shared<AttributionInfo>();
    info->Network = "net" + std::to_string(i);
    scene.adjust->AttributionList().Enqueue(info);
  }
  for (std::size_t frame = 1; frame <= 4; ++frame) {
    Frames(1);
    // The expected counts are 1, 2, 3 and 3: the fourth frame finds the list empty and adds
    // nothing.
    EXPECT_EQ(rec.Named("ov_attribution").size(), std::min<std::size_t>(frame, 3)) << frame;
  }
}

}  // namespace
}  // namespace Orvik::HyperCasual::test

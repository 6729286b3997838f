/*
 * Exercises the sound manager with fake assets and simulated time: the choice of channel, levels,
 * fades, music changes, reservations and failed loads. A request goes to a channel, whose clip is
 * loaded through a fake request that tests can finish by hand; Frame and Run then move time on,
 * and the tests read the channel and its audio source. Several changes take effect only in an
 * update, so the number of frames before a check matters. Levels are in decibels, with −80 as
 * silence and a gain of 10^(dB / 20).
 */
#include "framework/hypercasual/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/hypercasual/sound/Clip.h"
#include "framework/sound/SoundTestFixture.h"
#include "kelvo/audio/AudioSystem.h"

namespace Orvik::HyperCasual::sound_test {
namespace {

// Returned when a request is dropped as silent or when no channel can be had.
constexpr int kNone = SoundManager::NoChannel;

TEST_F(SoundTest, StartMakesNamedChannelsUnderTheManager) {
  EXPECT_EQ(SoundManager::Instance(), sm);
  ASSERT_EQ(sm->SeChannels().size(), 4u);
  ASSERT_EQ(sm->BgmChannels().size(), 2u);
  EXPECT_EQ(Bgm(1).Source()->gameObject().Name(), "BgmChannel1");
  EXPECT_EQ(Se(3).Source()->gameObject().Name(), "SeChannel3");
  EXPECT_EQ(Se(0).Source()->gameObject().Parent(), &sm->gameObject());
  // The object is gone after the next engine step, and Instance() must not keep pointing at it.
  kelvo::Destroy(&sm->gameObject());
  engine.Step(kDt);
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(SoundTest, FifthEffectStealsTheChannelEndingFirstButNeverALoop) {
  const float lengths[] = {1.0f, 0.5f, 2.0f, 1.5f};
  for (int i = 0; i < 4; ++i)
    Asset("se" + std::to_string(i)).seconds = lengths[i];
  sm->Preload({"se0", "se1", "se2", "se3"}, false);
  Frame();  // loaded: the requests know their lengths
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(sm->PlaySe("se" + std::to_string(i)), i);
  Frame();
  // All four channels are busy, and se1 on channel 1 has the least left to play at 0.5 s, so it
  // gives way.
  EXPECT_EQ(sm->PlaySe("fifth"), 1);
  EXPECT_EQ(Se(1).ClipName(), "fifth");

  // These loops can still take the channels of the one-shots. Once all four channels loop, there
  // is nothing left to steal and the next request is refused.
  for (int i = 0; i < 4; ++i)
    sm->PlaySe("loop" + std::to_string(i), 0, true);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Se(i).Looping()) << i;
  EXPECT_EQ(sm->PlaySe("one more"), kNone);
}

TEST_F(SoundTest, SameNameIsCutAndRestartedOnItsChannelEvenWithIdleOnes) {
  Asset("peel").seconds = 2.f;
  EXPECT_EQ(sm->PlaySe("other"), 0);
  EXPECT_EQ(sm->PlaySe("peel"), 1);
  Run(0.5f);
  EXPECT_NEAR(Se(1).Time(), 0.5f, 0.02f);
  // Channels 2 and 3 are idle, yet the same name goes back to channel 1 and starts again from zero
  // without waiting for an update.
  EXPECT_EQ(sm->PlaySe("peel"), 1);
  EXPECT_EQ(Se(1).Time(), 0.f);
  EXPECT_EQ(Se(1).GetClip()->ReferenceCount(), 1);  // the cut request gave its reference back
  // Without stopSame the name gets a channel of its own. Both channels share one cached clip,
  // which therefore counts two references.
  EXPECT_EQ(sm->PlaySe("peel", 0, false, /*stopSame=*/false), 2);
  EXPECT_EQ(Se(1).GetClip()->ReferenceCount(), 2);
}

TEST_F(SoundTest, RequestsAtOrBelowTheSilenceThresholdAreDropped) {
  struct Case {
    float master, se, volume;
    bool plays;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The levels add up in decibels and the sum must lie above −80: −40 − 40 is dropped, while 10 −
  // 85 = −75 plays.
  const std::vector<Case> cases = {
      {0, -100, 0, false},                                           // effects switched off
      {-40, -40, 0, false},                                          // exactly at the threshold
      {0, 0, -79.9f, true}, {0, 0, -80, false}, {0, 0, nan, false},  // a NaN volume is silence
      {nan, 0, 0, false},   {10, 0, -85, true},  // the modifier lifts a quiet request above silence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.master << " " << c.se << " " << c.volume);
    sm->SetMasterVolume(c.master);
    sm->SetSeVolume(c.se);
    const int ch = sm->PlaySe("click", c.volume);
    EXPECT_EQ(ch != kNone, c.plays);
    if (ch != kNone) {
      const float gain = Se(ch).Source()->Volume();
      EXPECT_TRUE(std::isfinite(gain));
      // The effects level is left out because it is 0 in the rows that play. A request above 0 dB
      // counts as 0, and the gain is capped at 1.
      EXPECT_NEAR(gain, std::min(1.f, std::pow(10.f, (std::min(c.volume, 0.f) + c.master) / 20)),
                  1e-4);
    }
    sm->StopAllSe();
  }
  sm->SetMasterVolume(0);
  // At −100 dB, playing and reserving music are both dropped, so no name is set and no channel is
  // taken.
  sm->SetBgmVolume(-100);
  sm->PlayBgm("music");
  sm->ReserveBgm("music");
  EXPECT_EQ(sm->BgmName(), std::nullopt);
  EXPECT_FALSE(Bgm(0).Busy());
}

TEST_F(SoundTest, StopFadesLinearlyInDecibelsAndZeroDurationStopsAtTheNextUpdate) {
  sm->PlaySe("a", 0, true);
  sm->PlaySe("b", 0, true);
  Frame();
  // Even a zero duration leaves the channel playing until the next update, as the check right
  // after shows.
  sm->StopSe(0, 0);
  sm->StopSe(1, 1.f);
  EXPECT_TRUE(Se(0).Playing());
  Frame();
  EXPECT_FALSE(Se(0).Busy());
  EXPECT_EQ(Se(0).GetClip(), nullptr);
  // One frame has already passed since the stop, so this makes 0.5 s in all. Half of a one-second
  // fade from 0 to −80 dB is −40 dB, a gain of 0.01.
  Run(0.5f - kDt);
  EXPECT_NEAR(Se(1).Volume(), -40.f, 0.2f);
  EXPECT_NEAR(Se(1).Source()->Volume(), 0.01f, 0.0005f);
  Run(0.5f);
  EXPECT_FALSE(Se(1).Busy());
  sm->StopSe(kNone);  // out of range: ignored
  sm->SetSePitch(7, 2);
  sm->SetSeVolume(-1, 0);
}

TEST_F(SoundTest, StopOfAChannelAlreadyNearSilenceOrWithBadDurationEndsAtTheNextUpdate) {
  // Base −85 dB lifted by +10 dB of master: a fade "to −80 dB" would go upwards for ever.
  sm->SetMasterVolume(10);
  // −85 + 10 = −75 dB passes the threshold, so the request is accepted although its own level
  // already lies below the end of a fade.
  const int quiet = sm->PlaySe("quiet", -85, true);
  const int other = sm->PlaySe("other", 0, true);
  Frame();
  sm->StopSe(quiet, 1.f);
  // A duration that is not a number has to act like zero; used as a divisor it would make the
  // level NaN as well.
  sm->StopSe(other, std::numeric_limits<float>::quiet_NaN());
  Frame();
  EXPECT_FALSE(Se(quiet).Busy());
  EXPECT_FALSE(Se(other).Busy());
  EXPECT_TRUE(std::isfinite(Se(quiet).FadedVolume()));
}

TEST_F(SoundTest, StopByNameAndTheStopAllVariants) {
  sm->PlaySe("a", 0, true);
  // Two b's, one single and one looping, are kept apart by stopSame = false and take channels 1
  // and 2. Stopping by name must end both.
  sm->PlaySe("b", 0, false, false);
  sm->PlaySe("b", 0, true, false);
  sm->PlaySe("c", 0, true);
  sm->StopSe("b");
  Frame();
  EXPECT_TRUE(Se(0).Busy());
  EXPECT_FALSE(Se(1).Busy());
  EXPECT_FALSE(Se(2).Busy());
  // Takes channel 1, the first idle one. As a one-shot it survives StopAllLoopSe, which ends the
  // loops on channels 0 and 3 at once, with no frame in between.
  sm->PlaySe("d");
  sm->StopAllLoopSe();
  EXPECT_FALSE(Se(0).Busy());
  EXPECT_FALSE(Se(3).Busy());
  EXPECT_TRUE(Se(1).Busy());
  sm->StopAllSe();
  EXPECT_FALSE(Se(1).Busy());
}

TEST_F(SoundTest, MasterFadeReachesItsTargetHoldsItAndEndsWhenSetDirectly) {
  const int ch = sm->PlaySe("loop", 0, true);
  // From 0 to −80 dB in 0.5 s is −160 dB per second, which gives −40 dB after 0.25 s.
  sm->FadeMasterVolume(-80, 0.5f);
  Run(0.25f);
  EXPECT_NEAR(sm->MasterVolume(), -40.f, 0.01f);
  EXPECT_NEAR(Se(ch).Source()->Volume(), 0.01f, 1e-4);
  Run(0.25f);
  EXPECT_FLOAT_EQ(sm->MasterVolume(), -80.f);
  Run(1.f);
  EXPECT_FLOAT_EQ(sm->MasterVolume(), -80.f);
  EXPECT_TRUE(Se(ch).Playing());  // the channel's own level is not faded
  // Setting the level must also end the fade, otherwise the following half second would move it
  // away from 0 again.
  sm->SetMasterVolume(0);
  Run(0.5f);
  EXPECT_FLOAT_EQ(sm->MasterVolume(), 0.f);
  EXPECT_FLOAT_EQ(Se(ch).Source()->Volume(), 1.f);
  sm->FadeMasterVolume(-20, 0);  // infinitely steep
  EXPECT_FLOAT_EQ(sm->MasterVolume(), -20.f);
  sm->FadeMasterVolume(std::numeric_limits<float>::infinity(), 0.5f);
  Run(0.5f);
  EXPECT_TRUE(std::isfinite(sm->MasterVolume()));
  EXPECT_TRUE(std::isfinite(Se(ch).Source()->Volume()));
}

TEST_F(SoundTest, MusicCrossFadesOverTwoChannels) {
  // Loaded beforehand so that the timings below measure fades and delays, not loading.
  sm->Preload({"m1", "m2", "m3"}, false);
  Frame();
  sm->PlayBgm("m1");
  EXPECT_TRUE(Bgm(0).Playing());
  EXPECT_EQ(sm->BgmName(), "m1");
  EXPECT_TRUE(sm->BgmLooping());
  sm->PlayBgm("m1");  // ignoreSame
  // Still 1: the repeated request for m1 was ignored and did not use up the other channel.
  EXPECT_EQ(sm->NextBgmChannelIndex(), 1);
  Run(0.5f);
  sm->PlayBgm("m2");
  // The name changes with the request, although m2 waits on channel 1 until m1 has faded out over
  // 0.5 s.
  EXPECT_EQ(sm->BgmName(), "m2");
  EXPECT_TRUE(Bgm(1).Busy());
  EXPECT_FALSE(Bgm(1).Playing());
  Run(0.25f);
  EXPECT_NEAR(Bgm(0).Volume(), -40.f, 0.5f);
  EXPECT_FALSE(Bgm(1).Playing());
  Run(0.25f);
  Frame();  // 0.5 s and a frame: faded out, and the delay has run out
  EXPECT_FALSE(Bgm(0).Busy());
  EXPECT_TRUE(Bgm(1).Playing());
  EXPECT_FLOAT_EQ(Bgm(1).Volume(), 0.f);

  // The new music starts after fade-out minus overlap, 1 − 0.25 = 0.75 s, so it is silent at 0.7 s
  // and playing at 0.8 s.
  sm->PlayBgm("m3", 0, true, 1.f, 0.5f, 0.25f);  // fade out 1 s, in 0.5 s, overlap 0.25 s
  Run(0.7f);
  EXPECT_FALSE(Bgm(0).Playing());
  Run(0.1f);
  EXPECT_TRUE(Bgm(0).Playing());  // 0.25 s before the old one has faded out
  EXPECT_TRUE(Bgm(1).Playing());
  Run(0.25f);
  EXPECT_FALSE(Bgm(1).Busy());
  // At 1.05 s the fade-in has run for about 0.3 of its 0.5 s, near −32 dB; the wide range allows
  // for frame rounding.
  EXPECT_GT(Bgm(0).Volume(), -50.f);  // fading in
  EXPECT_LT(Bgm(0).Volume(), -10.f);
  Run(0.3f);
  EXPECT_FLOAT_EQ(Bgm(0).Volume(), 0.f);

  sm->StopBgm();
  Run(0.5f);
  Frame();
  EXPECT_FALSE(sm->BgmPlaying());
  EXPECT_EQ(sm->BgmName(), std::nullopt);
}

TEST_F(SoundTest, FadeInEndsAtTheRequestedLevel) {
  sm->SetBgmVolume(-6);
  sm->PlayBgm("calm", -10, true, 0.5f, 1.f);
  Frame();  // loaded and started at the silence level
  // The fade climbs 70 dB in one second, from −80 to −10, so one frame adds 70 / 60 ≈ 1.17 dB. The
  // music level of −6 comes on top, giving about −84.8.
  EXPECT_NEAR(Bgm(0).Volume(), -80.f - 6.f + 70.f / 60.f, 0.01f);
  Run(0.5f);
  // FadedVolume leaves out the music level. One frame and then 30 more make 31: −80 + 36.2 ≈
  // −43.8.
  EXPECT_NEAR(Bgm(0).FadedVolume(), -80.f + 70.f * 31 / 60, 0.05f);
  Run(1.f);
  EXPECT_FLOAT_EQ(Bgm(0).FadedVolume(), -10.f);
  EXPECT_FLOAT_EQ(Bgm(0).Volume(), -16.f);
  EXPECT_NEAR(Bgm(0).Source()->Volume(), std::pow(10.f, -16.f / 20), 1e-5);
}

TEST_F(SoundTest, ReservedMusicWaitsForTheCurrentOneToEnd) {
  Asset("jingle").seconds = 1.f;
  sm->PlayBgm("jingle", 0, false);
  Run(0.5f);
  // The reservation takes the other music channel at once and holds it paused.
  sm->ReserveBgm("next");
  EXPECT_TRUE(sm->BgmReserved());
  EXPECT_TRUE(Bgm(1).Paused());
  Run(0.5f);
  EXPECT_TRUE(Bgm(0).Playing());
  EXPECT_FALSE(Bgm(1).Playing());
  Frame();  // the jingle has ended: the reservation is released
  EXPECT_FALSE(Bgm(0).Busy());
  EXPECT_FALSE(sm->BgmReserved());
  EXPECT_FALSE(Bgm(1).Playing());
  Frame();  // and the reserved music starts one update later
  EXPECT_TRUE(Bgm(1).Playing());

  // Over a looping music the reservation waits until that music is stopped.
  sm->ReserveBgm("after loop");
  Run(3.f);
  EXPECT_TRUE(Bgm(1).Playing());
  EXPECT_TRUE(Bgm(0).Paused());
  // The reservation has moved the next index on, so it now names channel 1, where the looping
  // music plays.
  sm->BgmChannels()[sm->NextBgmChannelIndex()]->Stop(0, sm->SilenceThresholdDb());
  // As above, one update ends the old music and releases the reservation, and a second one starts
  // it.
  Frame();
  Frame();
  EXPECT_FALSE(Bgm(1).Busy());
  EXPECT_TRUE(Bgm(0).Playing());
  EXPECT_EQ(Bgm(0).ClipName(), "after loop");
}

TEST_F(SoundTest, LoopResumesFromItsLastPositionAfterADeviceReset) {
  Asset("loop").seconds = 2.f;
  Asset("once").seconds = 2.f;
  const int loop = sm->PlaySe("loop", 0, true);
  const int once = sm->PlaySe("once");
  Run(0.5f);
  const float before = Se(loop).Time();
  EXPECT_NEAR(before, 0.5f, 0.02f);
  sm->ResetAudioDevice();
  EXPECT_FALSE(Se(loop).Source()->IsPlaying());
  // An update of zero length restarts the loop without moving it on, so its position can be
  // compared with the one before the reset.
  sm->ManualUpdate(0);
  EXPECT_TRUE(Se(loop).Source()->IsPlaying());
  EXPECT_NEAR(Se(loop).Time(), before, 1e-4);
  EXPECT_FALSE(Se(once).Busy());  // a cut one-shot counts as finished
  Run(0.5f);
  EXPECT_NEAR(Se(loop).Time(), before + 0.5f, 0.02f);
}

TEST_F(SoundTest, OneShotShorterThanAFrameEndsAndReleasesItsClip) {
  Asset("tick").seconds = 0.001f;
  const int ch = sm->PlaySe("tick");
  // Holds on to the clip, because the channel lets go of it on ending and the count could not be
  // read through it afterwards.
  std::shared_ptr<SoundManager::Clip> clip = Se(ch).GetClip();
  Frame();
  Frame();
  EXPECT_FALSE(Se(ch).Busy());
  EXPECT_EQ(clip->ReferenceCount(), 0);
}

TEST_F(SoundTest, DelayedRequestStartsAfterItsDelay) {
  // The last argument is the delay. While it runs, the channel counts as busy but not as playing.
  const int ch = sm->PlaySe("late", 0, false, true, 1, 0.2f);
  EXPECT_TRUE(Se(ch).Busy());
  Run(0.15f);
  EXPECT_FALSE(Se(ch).Playing());
  Run(0.1f);
  EXPECT_TRUE(Se(ch).Playing());
}

TEST_F(SoundTest, APreloadedClipPlaysAtItsRequestWithoutASecondLoad) {
  Asset("slow").pending = true;
  sm->Preload("slow");
  EXPECT_TRUE(sm->IsClipLoading("slow"));
  requests["Sounds/slow"]->Finish();
  Frame();
  const int ch = sm->PlaySe("slow");
  EXPECT_TRUE(Se(ch).Playing());  // not waiting for a load
  // One path in the list means that preload and playback shared a single load.
  EXPECT_EQ(paths, std::vector<std::string>{"Sounds/slow"});
}

// Covers a missing asset, one of the wrong type and one that fails only after a wait. Each must
// log one exception, stop counting as loading, and stay failed when it is requested again.
TEST_F(SoundTest, FailedClipLogsOnceAndIsNeverRetried) {
  struct Case {
    const char* name;
    FakeAsset asset;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing", {1.f, true, "", false}, "can't load asset name=missing"},
      {"prefab", {1.f, false, "GameObject", false}, "the asset is not AudioClip type=GameObject"},
      {"slow", {1.f, true, "", true}, "can't load asset name=slow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before PlaySe, which creates the request from this entry.
    Asset(c.name) = c.asset;
    testing_support::LogCapture exceptions(kelvo::LogLevel::Exception);
    const int ch = sm->PlaySe(c.name);
    EXPECT_TRUE(sm->IsClipLoading(c.name));
    Frame();
    // A pending load must neither fail nor log until the test finishes it, so it needs a further
    // frame.
    if (c.asset.pending) {
      EXPECT_TRUE(sm->IsClipLoading(c.name));
      requests["Sounds/" + std::string(c.name)]->Finish();
      Frame();
    }
    ASSERT_EQ(exceptions.Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(sm->IsClipLoading(c.name));
    EXPECT_FALSE(Se(ch).Playing());
    sm->PlaySe(c.name);
    Run(0.1f);
    EXPECT_EQ(exceptions.Count(kelvo::LogLevel::Exception), 1);
    // The second PlaySe found the failed clip in the cache: the path was requested only once.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "Sounds/" + std::string(c.name)), 1);
    sm->StopAllSe();
  }
}

}  // namespace
}  // namespace Orvik::HyperCasual::sound_test

/*
 * Runs the ad service against an ad SDK whose behaviour the tests configure, and checks loading
 * and retries, full-screen ads, the banner, and the events sent for revenue, clicks and errors.
 * Most tests call Start(), which runs the start routine until the service is ready, and then step
 * frames in which the engine goes first and ManualUpdate() second. The load timers hold states
 * such as idle, queued and waiting as well as countdowns, so tests read them through the state
 * helpers. What the service sends is read from the recording analytics object and the attribution
 * records.
 */
#include "framework/hypercasual/ads/AdService.h"

#include <gtest/gtest.h>

#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "kelvo/core/GameObject.h"
#include "sdk/ads/AdOverlay.h"
#include "support/RecordingAnalytics.h"
#include "support/ServicesFixture.h"

namespace {

using namespace Orvik::HyperCasual;
using testing_support::RecordingAnalytics;
using testing_support::ServicesFixture;

// The ids differ from each other, so a test can tell from the id alone which kind of ad the SDK
// was asked for or paid for.
class TestKeys : public AdKeys {
 public:
  std::optional<std::string> MaxInterstitialAdUnitId() const override { return "1111aaaa2222bbbb"; }
  std::optional<std::string> MaxRewardedAdUnitId() const override { return "3333cccc4444dddd"; }
  std::optional<std::string> MaxBannerAdUnitId() const override { return "5555eeee6666ffff"; }
  std::optional<std::string> AdjustLevelEndEventToken() const override { return ""; }
};

class AdServiceTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    MakeService();
  }

  // Puts the service and the attribution wrapper on one root object, with the emergency button as
  // a child. The button has to be assigned before the service starts, because starting hides it.
  // The test keeps its own pointer to the recorder it gives to Analytics, so that it can read the
  // events afterwards.
  void MakeService() {
    kelvo::GameObject* root = kelvo::GameObject::Create("Framework");
    service = root->AddComponent<AdService>();
    button = kelvo::GameObject::Create("EmergencyNextButton", &root->transform());
    service->emergencyNextButton = button;
    wrapper = root->AddComponent<AdjustWrapper>();
    analytics = std::make_shared<Analytics>(kelvo::Ref<AdjustWrapper>(wrapper));
    firebase = std::make_shared<RecordingAnalytics>();
    analytics->SetFirebase(firebase);
  }

  /// Starts the service and steps until it is ready.
  void Start(std::shared_ptr<const AdKeys> keys = std::make_shared<TestKeys>()) {
    service->StartRoutine(service->CoStart(nullptr, analytics, std::move(keys)));
    // The base version is named in full because this class has its own FramesUntil(), which also
    // calls ManualUpdate(). Using the base one means that no load timer has been updated yet when
    // Start() returns.
    ASSERT_TRUE(ServicesFixture::FramesUntil([&] { return service->Ready(); }));
  }

  /// Per-frame driving as the system service does it.
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      // The engine steps first, so a back-off set during the step is already counted down once by
      // the ManualUpdate() of the same frame.
      Engine().Step(dt);
      service->ManualUpdate();
    }
  }
  bool FramesUntil(const std::function<bool()>& condition, int max = 3000) {
    // The condition is tested before each frame, so one that already holds costs no frame; after
    // max frames the loop gives up.
    for (int i = 0; i < max && !condition(); ++i)
      Frames(1);
    // Asked once more, so that a condition met by the very last frame still counts.
    return condition();
  }

  AdService* service = nullptr;
  kelvo::GameObject* button = nullptr;
  AdjustWrapper* wrapper = nullptr;
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<RecordingAnalytics> firebase;
};

TEST_F(AdServiceTest, StartHidesTheButtonWaitsForTheSdkAndLoadsTheInterstitialFirst) {
  service->StartRoutine(service->CoStart(nullptr, analytics, std::make_shared<TestKeys>()));
  // No frame has been stepped yet: StartRoutine() itself has already run the routine far enough to
  // hide the button and set the timers.
  EXPECT_FALSE(button->ActiveSelf());
  EXPECT_TRUE(AdService::IsIdleState(service->RewardedLoadTimer()));
  EXPECT_FALSE(service->Ready());
  // The game asks for a reward ad right after start-up; the start routine must not undo it.
  service->LoadRewarded();
  ASSERT_TRUE(ServicesFixture::FramesUntil([&] { return service->Ready(); }));
  // Both timers still hold their full starting value, because the loop above does not call
  // ManualUpdate().
  EXPECT_FLOAT_EQ(service->InterstitialLoadTimer(), AdService::kSoon);
  EXPECT_FLOAT_EQ(service->RewardedLoadTimer(), AdService::kSoon);
  // The rewarded request holds back the interstitial until the rewarded ad is ready.
  Frames(1);
  EXPECT_TRUE(service->IsRewardedLoading());
  EXPECT_TRUE(AdService::IsWaitingState(service->InterstitialLoadTimer()));
  ASSERT_TRUE(FramesUntil([&] { return service->RewardedReady(); }));
  ASSERT_TRUE(FramesUntil([&] { return service->InterstitialReady(); }));
  EXPECT_EQ(service->InterstitialLoadFailCount(), 0);
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "LoadRewarded"));
}

TEST_F(AdServiceTest, NothingIsUpdatedBeforeTheSdkIsInitialised) {
  // Far longer than the frames below can cover, so the SDK stays uninitialised for the whole test.
  Ads().Config().initDelay = 1e9f;
  service->StartRoutine(service->CoStart(nullptr, analytics, std::make_shared<TestKeys>()));
  service->LoadRewarded();
  Frames(120);
  EXPECT_FALSE(service->Ready());
  // The request is accepted early, but 120 updates have not counted it down; it keeps its starting
  // value until the service is ready.
  EXPECT_FLOAT_EQ(service->RewardedLoadTimer(), AdService::kSoon);
  EXPECT_TRUE(Ads().Units().empty());
}

TEST_F(AdServiceTest, LoadFailuresBackOffExponentiallyAndLogEachWait) {
  Start();
  // The wait is 2 to the power of the failure count, capped at 64 s: the third failure gives 8,
  // the sixth 64, and the seventh and eighth stay there. Rewarded and interstitial failures are
  // counted apart, so both timers show the same value in each round.
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int i = 0; i < 8; ++i) {
    service->OnRewardedLoadFailed();
    EXPECT_EQ(service->RewardedLoadFailCount(), i + 1);
    EXPECT_FLOAT_EQ(service->RewardedLoadTimer(), expected[i]) << "failure " << i + 1;
    service->OnInterstitialLoadFailed();
    EXPECT_FLOAT_EQ(service->InterstitialLoadTimer(), expected[i]);
  }
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "Rewarded Load Failed: 1 t=2"));
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "Rewarded Load Failed: 6 t=64"));
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "Interstitial Load Failed: 5 t=32"));
}

TEST_F(AdServiceTest, FailingSdkRetriesAfterTheBackOffAndResetsOnSuccess) {
  Start();
  // The first two loads fail, which gives waits of 2 s and 4 s; the third succeeds and sets the
  // count back to 0.
  Ads().ForceLoadFailures(2);
  service->LoadRewarded();
  ASSERT_TRUE(FramesUntil([&] { return service->RewardedLoadFailCount() == 1; }));
  const int loadsAfterFirst = Ads().FindUnit("3333cccc4444dddd")->loads;
  Frames(static_cast<int>(1.9f / kDt));  // inside the 2 s wait: no new load
  EXPECT_EQ(Ads().FindUnit("3333cccc4444dddd")->loads, loadsAfterFirst);
  ASSERT_TRUE(FramesUntil([&] { return service->RewardedLoadFailCount() == 2; }));
  EXPECT_NEAR(service->RewardedLoadTimer(), 4.f, 2 * kDt);  // set this frame, then counted
  ASSERT_TRUE(FramesUntil([&] { return service->RewardedReady(); }));
  EXPECT_EQ(service->RewardedLoadFailCount(), 0);
}

TEST_F(AdServiceTest, LoadRewardedCutsABackOffButNotALoadOrAReadyAd) {
  Start();
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<bool()> expect;
  };
  const std::vector<Case> cases = {
      {"idle", [&] { service->OnRewardedHidden(); },  // reward received earlier: idle
       [&] { return service->RewardedLoadTimer() == AdService::kSoon; }},
      {"back-off of 32 s",
       [&] {
         // Five failures in a row double the wait from 2 s to 32 s.
         for (int i = 0; i < 5; ++i)
           service->OnRewardedLoadFailed();
       },
       [&] { return service->RewardedLoadTimer() == AdService::kSoon; }},
  };
  for (const Case& c : cases) {
    // Marks the reward as received, so that OnRewardedHidden() in the first row leaves the timer
    // idle; without a reward it would queue a reload instead.
    service->OnRewardedReceived();
    c.arrange();
    service->LoadRewarded();
    EXPECT_TRUE(c.expect()) << c.name;
  }
  // Pending load: unchanged.
  ASSERT_TRUE(FramesUntil([&] { return service->IsRewardedLoading(); }));
  // A second request must not restart a load that the SDK is already working on.
  service->LoadRewarded();
  EXPECT_TRUE(service->IsRewardedLoading());
  // Ready: unchanged.
  ASSERT_TRUE(FramesUntil([&] { return service->RewardedReady(); }));
  service->LoadRewarded();
  EXPECT_TRUE(service->RewardedReady());
}

TEST_F(AdServiceTest, WithoutInternetEveryLoadFailsAtOnceFromTwoSeconds) {
  Start();
  Device().SetOffline(true);
  for (int i = 0; i < 3; ++i)
    service->OnRewardedLoadFailed();  // an earlier streak
  service->LoadRewarded();
  // One update is enough for a timer at kSoon to run out and for the load to be tried.
  Frames(1);
  // After three failures a fourth would wait 16 s. Offline the streak starts again instead, so the
  // count is 1 and the wait 2 s.
  EXPECT_EQ(service->RewardedLoadFailCount(), 1);
  EXPECT_FLOAT_EQ(service->RewardedLoadTimer(), 2.f);
  EXPECT_EQ(Ads().FindUnit("3333cccc4444dddd"), nullptr);  // the SDK was never asked
}

TEST_F(AdServiceTest, OfflineTheBannerIsNotLoadedAndPaysNothingUntilTheConnectionReturns) {
  Device().SetOffline(true);
  Start();
  Frames(600);                              // ten seconds: several banner refreshes' worth
  EXPECT_TRUE(Ads().BannerUnit().empty());  // the SDK was never asked for a banner
  EXPECT_FALSE(Ads().BannerVisible());
  EXPECT_EQ(firebase->Count("ov_revenue"), 0);

  // Nothing asks for the banner again here: going back online has to be enough for it to load,
  // show and pay.
  Device().SetOffline(false);
  ASSERT_TRUE(FramesUntil([&] { return Ads().BannerVisible(); }));
  EXPECT_GT(firebase->Count("ov_revenue"), 0);
}

TEST_F(AdServiceTest, InterstitialNotReadyIsReportedAndShowsNothing) {
  Start();
  // No frame is stepped after this, so the report has to be sent within StartRoutine() itself.
  service->StartRoutine(service->CoShowInterstitial("completed_3"));
  EXPECT_FALSE(service->Playing());
  EXPECT_FALSE(service->LastAdShown());
  EXPECT_EQ(firebase->Count("ov_interstitial_not_ready"), 1);
  EXPECT_TRUE(firebase->events.back().Parameters.empty());
  // The rewarded path sends nothing when not ready.
  service->StartRoutine(service->CoShowRewarded("add_slot_4"));
  // Still the one event from the interstitial request above.
  EXPECT_EQ(firebase->events.size(), 1u);
}

TEST_F(AdServiceTest, InterstitialPlaysReportsRevenueAndReloadsAtOnce) {
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service->InterstitialReady(); }));
  auto handle = service->StartRoutine(service->CoShowInterstitial("completed_3"));
  EXPECT_TRUE(service->Playing());
  // Waits for the routine itself to end, as a caller waiting on the ad would, and not just for the
  // playing flag to clear.
  ASSERT_TRUE(FramesUntil([&] { return !handle.IsRunning(); }));
  EXPECT_FALSE(service->Playing());
  EXPECT_TRUE(service->LastAdShown());
  // The banner pays too; count the interstitial's records.
  int revenues = 0;
  for (const Event& e : firebase->events) {
    // The name is compared first because some events carry no parameters, and then index 0 would
    // be out of range. The bool adds 0 or 1 to the count.
    revenues += e.CustomName == "ov_revenue" && e.Parameters[0].StringValue == "interstitial";
  }
  EXPECT_EQ(revenues, 1);
  std::vector<AdRevenueRecord> records;
  // The banner's payments land in the same list, so only the records with this ad's placement are
  // kept.
  for (const auto& r : Attribution().AdRevenues()) {
    if (r.placement == "completed_3")
      records.push_back(r);
  }
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, "applovin_max_sdk");
  EXPECT_EQ(records[0].adUnit, "1111aaaa2222bbbb");
  EXPECT_EQ(records[0].currency, "USD");
  EXPECT_FALSE(button->ActiveSelf());
  // The next interstitial is requested at the next update.
  EXPECT_TRUE(AdService::IsQueuedState(service->InterstitialLoadTimer()));
}

TEST_F(AdServiceTest, RevenueEventsFollowTheAnalyticsOrder) {
  Start();
  AdInfo info{"1111aaaa2222bbbb", "Unity Ads", "completed_3", "INTER", 0.0125};
  service->OnInterstitialRevenuePaid(info);
  // One payment sends two events, the service's own revenue event and then the ad impression. The
  // checks below go by position, so the order of the parameters is fixed as well.
  ASSERT_EQ(firebase->events.size(), 2u);
  const Event& revenue = firebase->events[0];
  EXPECT_EQ(revenue.CustomName, "ov_revenue");
  ASSERT_EQ(revenue.Parameters.size(), 3u);
  EXPECT_EQ(revenue.Parameters[0].StringValue, "interstitial");
  EXPECT_DOUBLE_EQ(revenue.Parameters[1].FloatValue, 0.0125);
  EXPECT_EQ(revenue.Parameters[2].StringValue, "completed_3");
  const Event& impression = firebase->events[1];
  ASSERT_EQ(impression.Type, EventType::AdImpression);
  std::vector<std::string> values;
  for (const Param& p : impression.Parameters)
    values.push_back(p.StringValue);
  EXPECT_EQ(values, (std::vector<std::string>{"AppLovin", "Unity Ads", "1111aaaa2222bbbb", "INTER",
                                              "", "USD", "completed_3"}));
  // Position 4 shows up as empty text in the list above because it is a value parameter and not a
  // string one.
  EXPECT_EQ(impression.Parameters[4].Type, ParamType::Value);
  // No price: nothing at all.
  info.revenue = 0.0;
  service->OnRewardedRevenuePaid(info);
  service->OnBannerRevenuePaid(info);
  // Both totals are those left by the interstitial payment above: two events and one attribution
  // record.
  EXPECT_EQ(firebase->events.size(), 2u);
  EXPECT_EQ(Attribution().AdRevenues().size(), 1u);
}

// One order of the reward and hidden callbacks with the timer state it leads to. If the reward
// comes first, the ad closes with the reward known and the timer goes idle. If the ad closes
// first, the reward is still missing at that moment, so a reload is queued, and the reward that
// follows does not cancel it.
struct RewardOrderCase {
  bool rewardAfterHidden;
  bool expectIdle;  // the rewarded timer after the ad: idle, or a reload at once
};

class RewardOrderTest : public AdServiceTest,
                        public ::testing::WithParamInterface<RewardOrderCase> {};

TEST_P(RewardOrderTest, RewardedAdGrantsItsRewardWhenItCloses) {
  Ads().Config().rewardAfterHidden = GetParam().rewardAfterHidden;
  Start();
  service->LoadRewarded();
  ASSERT_TRUE(FramesUntil([&] { return service->RewardedReady(); }));
  auto handle = service->StartRoutine(service->CoShowRewarded("add_slot_4"));
  ASSERT_TRUE(FramesUntil([&] { return !handle.IsRunning(); }));
  // The reward counts in both orders; only the state of the load timer differs.
  EXPECT_TRUE(service->LastRewardedReceived());
  EXPECT_TRUE(service->LastAdShown());
  EXPECT_EQ(AdService::IsIdleState(service->RewardedLoadTimer()), GetParam().expectIdle);
  EXPECT_EQ(service->IsRewardedQueued(), !GetParam().expectIdle);
}

INSTANTIATE_TEST_SUITE_P(Order, RewardOrderTest,
                         ::testing::Values(RewardOrderCase{false, true},
                                           RewardOrderCase{true, false}));

TEST_F(AdServiceTest, AnAdThatNeverClosesGetsTheEmergencyButtonAfterFiveSeconds) {
  Ads().Config().neverHiddenRate = 1.f;
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service->InterstitialReady(); }));
  auto handle = service->StartRoutine(service->CoShowInterstitial("failed_2"));
  // This step and the 0.2 s below bracket the five-second mark: nothing is visible at about 4.9 s,
  // and the button is there at about 5.1 s.
  Frames(static_cast<int>(4.9f / kDt));
  EXPECT_TRUE(service->Playing());
  EXPECT_FALSE(service->AnyVisible());
  Frames(static_cast<int>(0.2f / kDt));
  EXPECT_TRUE(service->AnyVisible());
  // A second request while playing returns at once and touches nothing.
  service->StartRoutine(service->CoShowInterstitial("failed_2"));
  EXPECT_TRUE(service->Playing());
  EXPECT_FALSE(service->LastAdShown());
  // Stands in for the close callback that never comes: within this call playback ends, the ad
  // counts as shown and the button is hidden again.
  service->OnClickEmergencyNextButton();
  EXPECT_FALSE(service->Playing());
  EXPECT_TRUE(service->LastAdShown());
  EXPECT_FALSE(service->AnyVisible());
  // The flags change inside the click, but the routine is given two engine steps to notice and
  // finish.
  Frames(2);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(AdServiceTest, DisplayFailureReportsAnErrorAndReloadsAtOnce) {
  Ads().Config().displayFailRate = 1.f;
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service->InterstitialReady(); }));
  auto handle = service->StartRoutine(service->CoShowInterstitial("retry_5"));
  // Two frames suffice: a display failure ends the routine directly and does not wait for the
  // emergency button.
  Frames(2);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_FALSE(service->Playing());
  EXPECT_FALSE(service->LastAdShown());
  ASSERT_EQ(firebase->Count("ov_error"), 1);
  EXPECT_EQ(firebase->events.back().Parameters[0].CustomName, "arg");
  EXPECT_EQ(firebase->events.back().Parameters[0].StringValue,
            "AddService.InterstitialDisplayFailed");
  EXPECT_TRUE(AdService::IsQueuedState(service->InterstitialLoadTimer()));
}

TEST_F(AdServiceTest, EachAdReportsOneClickAndTheBannerOnePerImpression) {
  // Keeps the interstitial open, so that both clicks below fall on the same ad.
  Ads().Config().neverHiddenRate = 1.f;
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service->InterstitialReady(); }));
  service->StartRoutine(service->CoShowInterstitial("completed_1"));
  Frames(1);
  Ads().Click();
  Ads().Click();
  EXPECT_EQ(firebase->Count("ov_ad_click"), 1);
  EXPECT_EQ(firebase->events.back().Parameters[0].StringValue, "interstitial");

  ASSERT_TRUE(Ads().BannerVisible());
  Ads().ClickBanner();
  Ads().ClickBanner();
  // A running total: one click from the interstitial and one from the banner, whose second click
  // on the same impression is not reported.
  EXPECT_EQ(firebase->Count("ov_ad_click"), 2);
  Ads().RefreshBanner();  // the next impression pays
  Ads().ClickBanner();
  EXPECT_EQ(firebase->Count("ov_ad_click"), 3);
}

TEST_F(AdServiceTest, TheBannerShowsOnItsFirstLoadOnlyAndHidesOnRequest) {
  Start();
  ASSERT_TRUE(FramesUntil([&] { return Ads().BannerVisible(); }));
  EXPECT_EQ(Ads().BannerColor(), kelvo::Color(0.75f, 0.75f, 0.75f, 0.75f));
  service->HideBanner();
  Frames(1);
  // Hidden on request, although the banner had been shown by its first load.
  EXPECT_FALSE(Ads().BannerVisible());
  Ads().RefreshBanner();  // a later load does not show it again
  Frames(1);
  EXPECT_FALSE(Ads().BannerVisible());
}

TEST_F(AdServiceTest, KeysWithoutIdsSetUpNothing) {
  // The base AdKeys supplies no ad unit ids. The service must become ready all the same, since
  // Start() waits for that.
  Start(std::make_shared<AdKeys>());
  EXPECT_TRUE(AdService::IsIdleState(service->InterstitialLoadTimer()));
  EXPECT_FALSE(service->RewardedReadyInternal());
  service->LoadRewarded();
  // Gives the reward request above many updates in which it could come due.
  Frames(200);
  EXPECT_TRUE(Ads().BannerUnit().empty());
  service->StartRoutine(service->CoShowInterstitial("completed_1"));
  EXPECT_TRUE(firebase->events.empty());  // no id: no "not ready" report either
}

struct CountryCase {
  std::string code;
  bool china;
};

class CountryTest : public AdServiceTest, public ::testing::WithParamInterface<CountryCase> {};

TEST_P(CountryTest, ChinaIsReadFromTheCountryCode) {
  Ads().Config().countryCode = GetParam().code;
  Start();
  EXPECT_EQ(service->IsInChina(), GetParam().china) << GetParam().code;
}

// The code is not compared with a single spelling: "cn", "chn" and "China" all count as China,
// while an empty code does not.
INSTANTIATE_TEST_SUITE_P(Codes, CountryTest,
                         ::testing::Values(CountryCase{"cn", true}, CountryCase{"us", false},
                                           CountryCase{"chn", true}, CountryCase{"China", true},
                                           CountryCase{"", false}, CountryCase{"jp", false}));

}  // namespace

namespace {

using namespace Orvik::HyperCasual;

TEST_F(AdServiceTest, TheOverlayDrawsTheAdAndTheBannerHeadless) {
  Start();
  ASSERT_TRUE(FramesUntil([&] { return service->InterstitialReady(); }));
  // Fatal because the lines below dereference the view.
  ASSERT_NE(Ads().View(), nullptr);  // the banner made it
  EXPECT_TRUE(Ads().View()->BannerShown());
  EXPECT_FALSE(Ads().View()->FullScreenShown());
  service->StartRoutine(service->CoShowInterstitial("completed_2"));
  Frames(1);
  EXPECT_TRUE(Ads().View()->FullScreenShown());
  EXPECT_EQ(Ads().View()->CountdownText(), "2");
  ASSERT_TRUE(FramesUntil([&] { return !service->Playing(); }));
  // Gives the overlay a frame to follow the end of playback before it is read.
  Frames(1);
  EXPECT_FALSE(Ads().View()->FullScreenShown());
  service->ShowMediationDebugger();
  Frames(1);
  EXPECT_TRUE(Ads().View()->DebuggerShown());
}

}  // namespace

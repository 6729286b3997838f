/*
 * Runs the simulated SDK services without a window and checks what they report: parsed
 * configuration, event order, JSON lines and completed operations. The ad, attribution and review
 * tests move time by calling Tick themselves, so delays pass in fixed steps rather than in real
 * time. Analytics and attribution callbacks arrive on worker threads, so those tests call WaitIdle
 * before reading what a callback stored. The ad tests share a driver that subscribes to events
 * first, then initialises the simulation and keeps one ordered log. Tests that write files use a
 * folder under the system's temporary directory and remove it at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "sdk/SdkConfig.h"
#include "sdk/ads/AdMediationSim.h"
#include "sdk/analytics/AnalyticsBackendSim.h"
#include "sdk/analytics/CrashReporterSim.h"
#include "sdk/analytics/JsonLineFile.h"
#include "sdk/attribution/AttributionSim.h"
#include "sdk/device/DeviceSim.h"
#include "sdk/review/ReviewSim.h"
#include "support/LogCapture.h"

namespace {

using namespace Orvik::HyperCasual;

// A value of the wrong type costs only itself: "yes" is no boolean and 3 is no group, so both fall
// back to defaults while their neighbours are still read.
TEST(SdkConfigTest, ReadsGroupsAndKeepsDefaultsForBadValues) {
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  const auto c = sdk::SdkConfig::FromJson(
      R"({"seed": 9, "device": {"platform": "android", "offline": "yes"},
          "ads": {"loadFailRate": 0.5, "countryCode": "cn"},
          "attribution": {"costAmount": 12.5, "installReferrer": "{}"}, "review": 3})",
      "sdk.json");
  EXPECT_EQ(c.seed, 9);
  EXPECT_EQ(c.device.platform, "android");
  EXPECT_FALSE(c.device.offline);
  EXPECT_FLOAT_EQ(c.ads.loadFailRate, 0.5f);
  EXPECT_EQ(c.ads.countryCode, "cn");
  EXPECT_EQ(c.attribution.costAmount, 12.5);
  EXPECT_EQ(c.attribution.installReferrer, "{}");
  EXPECT_EQ(c.review.launchError, "NoError");
  // One warning for each of the two bad entries, device.offline before review. This has to be an
  // ASSERT because the lines below index both messages.
  ASSERT_EQ(warnings.Messages(kelvo::LogLevel::Warning).size(), 2u);
  EXPECT_NE(warnings.Messages(kelvo::LogLevel::Warning)[0].find("device.offline"),
            std::string::npos);
  EXPECT_NE(warnings.Messages(kelvo::LogLevel::Warning)[1].find("\"review\""), std::string::npos);
}

TEST(SdkConfigTest, UnreadableTextWarnsOnceAndGivesTheDefaults) {
  // The array is valid JSON but not an object, so it must be treated like text that does not parse
  // at all.
  for (const char* text : {"{ not json", "[1, 2]", "", "\xff\xfe"}) {
    // A new capture for each text makes the count start from zero, so a warning from an earlier
    // round cannot satisfy this one.
    testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
    const auto c = sdk::SdkConfig::FromJson(text, "sdk.json");
    EXPECT_EQ(warnings.Messages(kelvo::LogLevel::Warning).size(), 1u) << text;
    EXPECT_NE(warnings.Messages(kelvo::LogLevel::Warning)[0].find("sdk.json"), std::string::npos);
    EXPECT_EQ(c.ads.countryCode, "us");
    EXPECT_EQ(c.device.platform, "desktop");
  }
}

// Settings layer in three steps: built-in defaults, then the file in the folder, then the flags.
// The file's "jp" loses to the flag's "cn", while its adDuration of 4 stays because no flag
// touches it.
TEST(SdkConfigTest, FlagsOverrideTheFileAndBadNumbersAreIgnored) {
  const auto dir = std::filesystem::temp_directory_path() / "sdk_config_flags";
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(dir / "sdk.json") << R"({"ads": {"countryCode": "jp", "adDuration": 4}})";
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  const auto c = sdk::SdkConfig::Load(
      dir.string(), {"--offline", "--country", "cn", "--ad-fail-rate", "x", "--platform", "ios",
                     "--ad-reward-after-hidden", "--unknown", "--language", "zh_TW"});
  EXPECT_TRUE(c.device.offline);
  EXPECT_EQ(c.ads.countryCode, "cn");
  EXPECT_FLOAT_EQ(c.ads.adDuration, 4.f);
  // The file has no failure rate and "x" is not a number, so the default of 0.1 remains.
  EXPECT_FLOAT_EQ(c.ads.loadFailRate, 0.1f);
  EXPECT_TRUE(c.ads.rewardAfterHidden);
  EXPECT_EQ(c.device.platform, "ios");
  EXPECT_EQ(c.device.language, "zh_TW");
  EXPECT_EQ(c.dataFolder, dir.string());
  // The list holds both an unusable rate and --unknown, yet the total must be exactly one warning.
  EXPECT_EQ(warnings.Messages(kelvo::LogLevel::Warning).size(), 1u);
  std::filesystem::remove_all(dir);
}

// With an error pointer passed, Load describes a refused flag there and leaves the string empty
// when it accepts the arguments.
TEST(SdkConfigTest, OutOfRangeFlagsAreRefusedWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // empty: accepted
  };
  // The rows probe the edges: a rate of 1 is still in range, platform names ignore case at least
  // for iOS, and nan and inf are refused even though number parsers commonly accept them. The seed
  // 3000000000 is whole but above 2147483647, the largest signed 32-bit value.
  const Case cases[] = {
      {{"--platform", "android"}, ""},
      {{"--platform", "iOS"}, ""},
      {{"--platform", "windows"}, "--platform takes desktop, android or ios"},
      {{"--ad-fail-rate", "7"}, "--ad-fail-rate takes a number from 0 to 1"},
      {{"--ad-click-rate", "-0.5"}, "--ad-click-rate takes a number from 0 to 1"},
      {{"--ad-never-hidden-rate", "nan"}, "--ad-never-hidden-rate takes a number from 0 to 1"},
      {{"--ad-display-fail-rate", "1"}, ""},
      {{"--ad-duration", "inf"}, "--ad-duration takes a number from 0 to 3600"},
      {{"--ad-init-delay", "-1"}, "--ad-init-delay takes a number from 0 to 3600"},
      {{"--ad-load-latency", "2.5"}, ""},
      {{"--sdk-seed", "3000000000"}, "--sdk-seed takes a whole number"},
      {{"--analytics-status", "Ready"}, "--analytics-status takes one of Available"},
      {{"--review-error", "Oops"}, "--review-error takes one of NoError"},
      {{"--sdk-config", "/nonexistent/sdk.json"}, "--sdk-config: no file /nonexistent/sdk.json"},
  };
  for (const Case& c : cases) {
    // Reads two arguments, so every row needs a flag and its value.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::string error;
    const sdk::SdkConfig config = sdk::SdkConfig::Load("", c.args, &error);
    if (*c.message == '\0') {
      EXPECT_EQ(error, "");
    } else {
      // Finding the text at position 0 is a prefix test, so a message may go on, for example with
      // the rest of the accepted names.
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
  }
  // A refused rate is not applied.
  std::string error;
  const auto c = sdk::SdkConfig::Load("", {"--ad-fail-rate", "7"}, &error);
  EXPECT_FLOAT_EQ(c.ads.loadFailRate, 0.1f);
}

// For Chinese, either the region (TW, HK, CN) or the script (Hant, Hans) decides the variant, and
// a bare "zh" stays generic. An encoding suffix such as .UTF-8 makes no difference, and "C" counts
// as English.
TEST(DeviceSimTest, LocalesMapToLanguages) {
  const std::vector<std::pair<std::string, SystemLanguage>> cases = {
      {"ja_JP.UTF-8", SystemLanguage::Japanese},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::Chinese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"fr_FR", SystemLanguage::Other}};
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(sdk::DeviceSim::ParseLanguage(locale), language) << locale;
  }
}

TEST(DeviceSimTest, OnlyPhonesHandOutTheVibratorService) {
  sdk::SdkConfig::Device config;
  // The default platform is desktop, which has no vibrator service at all.
  EXPECT_EQ(sdk::DeviceSim(config).VibratorService(), nullptr);
  config.platform = "android";
  config.hasVibrator = false;
  sdk::DeviceSim phone(config);
  // A phone without a vibrator still returns the service, so callers must ask HasVibrator as well
  // as check for null.
  ASSERT_NE(phone.VibratorService(), nullptr);
  EXPECT_FALSE(phone.VibratorService()->HasVibrator());
  // The pattern has two entries, so a repeat index of 5 lies outside it and must throw.
  EXPECT_THROW(phone.VibratorService()->Vibrate({1, 2}, 5), std::out_of_range);
}

TEST(JsonLineFileTest, WritingNeverThrows) {
  nlohmann::ordered_json value;
  // JSON has no notation for NaN or infinity, so both are written as null.
  value["nan"] = std::numeric_limits<double>::quiet_NaN();
  value["inf"] = std::numeric_limits<double>::infinity();
  // The byte ff is never valid in UTF-8 and c3 opens a two-byte sequence that the string cuts
  // short. Each becomes one replacement character, EF BF BD, which gives the two expected below.
  value["bad"] = std::string("a\xff\xc3");
  value["jp"] = "あ";
  const std::string line = sdk::JsonLineFile::Line(value);
  const auto back = nlohmann::json::parse(line);
  EXPECT_TRUE(back["nan"].is_null());
  EXPECT_TRUE(back["inf"].is_null());
  EXPECT_EQ(back["bad"], "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(back["jp"], "あ");
  // The parent folder does not exist, so the write cannot succeed; Append must swallow that
  // failure.
  sdk::JsonLineFile nowhere("/nonexistent-folder/x.jsonl");
  EXPECT_NO_THROW(nowhere.Append(value));
}

TEST(AnalyticsBackendSimTest, TheCheckCompletesOnAnotherThreadWithTheConfiguredStatus) {
  sdk::SdkConfig::Analytics config;
  config.dependencyStatus = "UnavailableUpdating";
  config.dependencyDelay = 0.f;
  sdk::AnalyticsBackendSim backend(config, "");
  std::thread::id thread;
  // Starts with a value other than the configured one, so the status check proves the callback
  // ran. The thread check alone would not, since an unset id also differs from this thread's.
  DependencyStatus status = DependencyStatus::Available;
  backend.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    thread = std::this_thread::get_id();
    status = s;
  });
  // The callback writes to locals by reference from the worker, so it must have finished before
  // they are read or go out of scope.
  backend.WaitIdle();
  EXPECT_EQ(status, DependencyStatus::UnavailableUpdating);
  EXPECT_NE(thread, std::this_thread::get_id());
  // An absent parameter keeps its place as null instead of being dropped, and a 64-bit integer is
  // labelled "long".
  const auto record = sdk::AnalyticsBackendSim::EventRecord(
      "e", {BackendParameter{"i", std::int64_t{3}}, std::nullopt});
  EXPECT_EQ(record.dump(),
            R"({"kind":"event","name":"e","params":[{"name":"i","type":"long","value":3},null]})");
}

// The lines are written without building the records; they must read exactly as the records'
// dump, whatever the names and values hold.
TEST(AnalyticsBackendSimTest, EventLinesAreTheRecordsDump) {
  using Parameters = sdk::AnalyticsBackendSim::Parameters;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The values are those where separate writers could easily disagree: 1.0 against 1, the sign of
  // negative zero, exponents, the 64-bit limits, control characters, and broken UTF-8.
  const struct Case {
    std::string name;
    Parameters parameters;
  } cases[] = {
      {"app_open", {}},
      {"e", {BackendParameter{"i", std::int64_t{3}}, std::nullopt}},
      {"ov_revenue",
       {BackendParameter{"placement", std::string("banner")},
        BackendParameter{"revenue", 0.009225966348087741}, BackendParameter{"ad", std::string()}}},
      {"numbers",
       {BackendParameter{"one", 1.0}, BackendParameter{"tiny", 1e-7}, BackendParameter{"big", 1e21},
        BackendParameter{"neg", -0.0}, BackendParameter{"third", 1.0 / 3.0},
        BackendParameter{"nan", nan}, BackendParameter{"inf", -inf},
        BackendParameter{"min", std::numeric_limits<std::int64_t>::min()},
        BackendParameter{"max", std::numeric_limits<std::int64_t>::max()}}},
      {"quote\"back\\slash/",
       {BackendParameter{"ctl", std::string("a\tb\nc\x01\x1f\x7f")},
        BackendParameter{"jp", std::string("ステージ")},
        BackendParameter{"bad", std::string("a\xff\xc3")}}},
  };
  for (const Case& c : cases) {
    // Existing text shows that the line is appended to the buffer and does not replace what is
    // there.
    std::string line = "kept ";
    sdk::AnalyticsBackendSim::AppendEventLine(line, c.name, c.parameters);
    EXPECT_EQ(line, "kept " + sdk::JsonLineFile::Line(
                                  sdk::AnalyticsBackendSim::EventRecord(c.name, c.parameters)))
        << c.name;
  }
}

TEST(AttributionSimTest, AdRevenueLinesReadBackAsTheRecords) {
  const struct Case {
    AdRevenueRecord record;
  } cases[] = {
      {{"applovin_max_sdk", 0.013829296250352957, "USD", "Meta Audience Network",
        "6d0c5e9b2a7f4183", ""}},
      {{"s\"q\\", 1.0, "", "ネット", "tab\there", "p/1"}},
  };
  for (const Case& c : cases) {
    std::string line;
    sdk::AttributionSim::AppendAdRevenueLine(line, c.record);
    // The ordered parser keeps the keys as written, so dumping again reproduces the line only if
    // key order, spacing and escapes all match. A plain json object would sort the keys.
    const auto back = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(back.dump(), line);
    EXPECT_EQ(back["kind"], "ad_revenue");
    EXPECT_EQ(back["source"], c.record.source);
    // Exact comparison is intended: the line must carry enough digits to restore the same double.
    EXPECT_EQ(back["revenue"].get<double>(), c.record.revenue);
    EXPECT_EQ(back["currency"], c.record.currency);
    EXPECT_EQ(back["network"], c.record.network);
    EXPECT_EQ(back["ad_unit"], c.record.adUnit);
    EXPECT_EQ(back["placement"], c.record.placement);
  }
}

/// Drives the ad stand-in alone.
struct AdSimDriver {
  // The final true lets an ad run out by itself, so ticking is enough to finish it. The handlers
  // capture this, so a driver must stay where it was built.
  explicit AdSimDriver(sdk::SdkConfig::Ads config, int seed = 1) : sim(config, seed, true) {
    for (auto event :
         {AdEvent::Loaded, AdEvent::LoadFailed, AdEvent::DisplayFailed, AdEvent::Hidden,
          AdEvent::RevenuePaid, AdEvent::Clicked, AdEvent::RewardReceived}) {
      for (auto format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        sim.Subscribe(format, event, [this, event, format](const AdEventArgs& a) {
          log.push_back({format, event, a.info.revenue});
        });
      }
    }
    // Comes after the subscriptions so that the log misses no event.
    sim.Initialize();
  }
  void Run(float seconds) {
    // Time moves in whole steps of 0.1, so a shorter request is rounded up: Run(0.05f) still makes
    // one full tick.
    for (float t = 0; t < seconds; t += 0.1f)
      sim.Tick(0.1f);
  }
  // Keeps the order in which the events arrived, which the tests compare exactly.
  std::vector<AdEvent> Events(AdFormat format) const {
    std::vector<AdEvent> out;
    for (const auto& e : log) {
      if (e.format == format)
        out.push_back(e.event);
    }
    return out;
  }
  struct Entry {
    AdFormat format;
    AdEvent event;
    double revenue;
  };
  sdk::AdMediationSim sim;
  std::vector<Entry> log;
};

// Failures are off and the delays fit the usual calls: Run(0.3f) covers initialisation, Run(0.4f)
// a load and Run(1.2f) a whole ad.
sdk::SdkConfig::Ads FastAds() {
  sdk::SdkConfig::Ads a;
  a.initDelay = 0.2f;
  a.loadLatency = 0.3f;
  a.loadFailRate = 0.f;
  a.adDuration = 1.f;
  return a;
}

TEST(AdMediationSimTest, SeededFailuresRepeatAndFollowTheRate) {
  auto outcomes = [](int seed) {
    sdk::SdkConfig::Ads a = FastAds();
    a.loadFailRate = 0.3f;
    AdSimDriver d(a, seed);
    // Initialisation must finish first, because a load that ends earlier fails whatever the rate.
    d.Run(0.3f);
    std::vector<int> results;
    for (int i = 0; i < 400; ++i) {
      d.sim.LoadInterstitial("i");
      d.Run(0.4f);
      results.push_back(d.sim.IsInterstitialReady("i"));
      // Without this the next round could find the previous ad still ready and count it as a new
      // success.
      d.sim.ShowInterstitial("i", "p");  // consumes a ready ad (or fails to display)
      d.Run(1.2f);
    }
    return results;
  };
  const auto a = outcomes(11);
  EXPECT_EQ(a, outcomes(11));
  EXPECT_NE(a, outcomes(12));
  const double ready = std::count(a.begin(), a.end(), 1) / 400.0;
  // With 400 loads at 0.7 the standard deviation is about 0.023, so 0.08 allows roughly three and
  // a half of them.
  EXPECT_NEAR(ready, 0.7, 0.08);
}

TEST(AdMediationSimTest, ARewardedAdPaysRewardsAndHidesInTheConfiguredOrder) {
  for (bool rewardAfterHidden : {false, true}) {
    sdk::SdkConfig::Ads a = FastAds();
    a.rewardAfterHidden = rewardAfterHidden;
    AdSimDriver d(a);
    d.Run(0.3f);
    EXPECT_EQ(d.sim.CountryCode(), "us");
    d.sim.LoadRewarded("r");
    d.Run(0.4f);
    ASSERT_TRUE(d.sim.IsRewardedReady("r"));
    d.sim.ShowRewarded("r", "add_slot_1");
    d.Run(1.2f);
    const auto expected = rewardAfterHidden
                              ? std::vector<AdEvent>{AdEvent::Loaded, AdEvent::RevenuePaid,
                                                     AdEvent::Hidden, AdEvent::RewardReceived}
                              : std::vector<AdEvent>{AdEvent::Loaded, AdEvent::RevenuePaid,
                                                     AdEvent::RewardReceived, AdEvent::Hidden};
    EXPECT_EQ(d.Events(AdFormat::Rewarded), expected);
    EXPECT_FALSE(d.sim.IsRewardedReady("r"));
    // Only the rewarded format is used here, so the second log entry is the RevenuePaid event.
    EXPECT_GT(d.log[1].revenue, 0.0);
  }
}

TEST(AdMediationSimTest, NeverHiddenAdsEndWithoutTheHiddenEventAndNotReadyShowsFail) {
  sdk::SdkConfig::Ads a = FastAds();
  // At a rate of 1 every ad ends without Hidden, so a game that waits for that event would wait
  // forever.
  a.neverHiddenRate = 1.f;
  AdSimDriver d(a);
  d.sim.ShowInterstitial("i", "p");  // nothing loaded
  d.Run(0.3f);
  d.sim.LoadInterstitial("i");
  d.Run(0.4f);
  d.sim.ShowInterstitial("i", "p");
  d.Run(1.5f);
  // The ad is over after its one second even though no event announced it.
  EXPECT_FALSE(d.sim.Showing().has_value());
  EXPECT_EQ(d.Events(AdFormat::Interstitial),
            (std::vector<AdEvent>{AdEvent::DisplayFailed, AdEvent::Loaded, AdEvent::RevenuePaid}));
}

TEST(AdMediationSimTest, TheBannerFillsOnlyWhileTheDeviceIsOnline) {
  sdk::SdkConfig::Ads a = FastAds();
  AdSimDriver d(a);
  bool online = false;
  // The function is asked again as time passes, so changing the captured flag later is enough to
  // go online.
  d.sim.SetReachability([&] { return online; });
  d.sim.CreateBanner("b");
  d.sim.ShowBanner("b");
  d.Run(5.f);
  // Being offline is silent: five seconds bring no LoadFailed event either.
  EXPECT_TRUE(d.Events(AdFormat::Banner).empty());
  EXPECT_FALSE(d.sim.RefreshBanner());
  online = true;
  // The earlier create and show calls still stand, so the banner fills without being requested
  // again.
  d.Run(2.f);
  EXPECT_EQ(d.Events(AdFormat::Banner),
            (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::RevenuePaid}));
}

TEST(AdMediationSimTest, LoadsBeforeInitialisationFail) {
  sdk::SdkConfig::Ads a = FastAds();
  // Shorter than one tick, while initialisation needs 0.2 seconds, so the first 0.1 step ends the
  // load too early.
  a.loadLatency = 0.05f;
  AdSimDriver d(a);
  d.sim.LoadRewarded("r");
  d.Run(0.05f);  // one tick: the load ends before the SDK is up
  EXPECT_FALSE(d.sim.IsInitialized());
  EXPECT_FALSE(d.sim.CountryCode().has_value());
  d.Run(0.3f);
  // The failed load is not retried once initialisation completes; a single LoadFailed is all that
  // is logged.
  EXPECT_EQ(d.Events(AdFormat::Rewarded), std::vector<AdEvent>{AdEvent::LoadFailed});
}

TEST(AttributionSimTest, TheFirstSessionWaitsAndCallbacksComeFromAWorker) {
  sdk::SdkConfig::Attribution settings;
  settings.attributionDelay = 0.2f;
  settings.network = "Facebook Installs";
  settings.installReferrer = R"({"fb_install_referrer":"{}"})";
  sdk::AttributionSim sim(settings, "");
  // Guards calls, which the callbacks extend from a worker thread. The checks below read it
  // without the lock, but only after WaitIdle.
  std::mutex mutex;
  std::vector<std::pair<std::string, std::thread::id>> calls;
  auto record = [&](const char* who) {
    return [&, who](const AttributionRecord& r) {
      std::lock_guard lock(mutex);
      calls.emplace_back(std::string(who) + ":" + r.network + ":" + r.fbInstallReferrer,
                         std::this_thread::get_id());
    };
  };
  AttributionConfig config;
  config.firstSessionDelay = true;
  config.attributionChanged = record("changed");
  sim.InitSdk(config);
  sim.GetAttribution(record("request"));
  for (int i = 0; i < 10; ++i)
    sim.Tick(0.1f);
  sim.WaitIdle();
  // A full second has passed against a delay of 0.2, so it is the held first session that keeps
  // both callbacks back.
  EXPECT_TRUE(calls.empty());
  sim.EndFirstSessionDelay();
  for (int i = 0; i < 3; ++i)
    sim.Tick(0.1f);
  sim.WaitIdle();
  ASSERT_EQ(calls.size(), 2u);
  // The direct request is answered before the change callback, although that one was registered
  // first. The referrer arrives as the same JSON text that was configured.
  EXPECT_EQ(calls[0].first, R"(request:Facebook Installs:{"fb_install_referrer":"{}"})");
  EXPECT_EQ(calls[1].first.rfind("changed:", 0), 0u);
  EXPECT_NE(calls[0].second, std::this_thread::get_id());
}

TEST(ReviewSimTest, OperationsCompleteAfterTheirFramesWithTheirErrors) {
  sdk::SdkConfig::Review config;
  config.requestFrames = 2;
  config.launchError = "NetworkError";
  sdk::ReviewSim sim(config, true);
  auto request = sim.RequestReviewFlow();
  // A step of zero seconds still counts, because the operations wait for frames and not for time:
  // with requestFrames at 2, the second tick completes the request.
  sim.Tick(0.f);
  EXPECT_FALSE(request->IsDone());
  sim.Tick(0.f);
  ASSERT_TRUE(request->IsDone());
  // The configured error belongs to the launch, so the request itself succeeds.
  EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
  auto launch = sim.LaunchReviewFlow(request);
  for (int i = 0; i < 3; ++i)
    sim.Tick(0.f);
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NetworkError);
  // Launching with an unfinished request is an invalid request.
  auto early = sim.LaunchReviewFlow(sim.RequestReviewFlow());
  for (int i = 0; i < 3; ++i)
    sim.Tick(0.f);
  // The invalid request wins over the configured NetworkError. The inner request was unfinished
  // when the launch was made, and completing during these ticks does not rescue it.
  EXPECT_EQ(early->Error(), ReviewErrorCode::InvalidRequest);
}

TEST(ReviewSimTest, TheWindowPromptWaitsForAnAnswer) {
  // Passing false makes the launch depend on an answer, unlike the test above, where ticks alone
  // complete it.
  sdk::ReviewSim sim(sdk::SdkConfig::Review{}, false);
  auto request = sim.RequestReviewFlow();
  for (int i = 0; i < 3; ++i)
    sim.Tick(0.f);
  auto launch = sim.LaunchReviewFlow(request);
  for (int i = 0; i < 10; ++i)
    sim.Tick(0.f);
  EXPECT_TRUE(sim.PromptOpen());
  EXPECT_FALSE(launch->IsDone());
  sim.AnswerPrompt(4);
  // The answer is given at once, but the launch is checked only after another tick has run.
  sim.Tick(0.f);
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(sim.LastStars(), 4);
}

}  // namespace

namespace {

TEST(CrashReporterSimTest, AReportIsDatedByTheEngineClockAndNamesTheSessionRecording) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("crash_sim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  kelvo::EngineConfig config;
  config.seed = 3;  // headless and seeded: the clock starts at the fixed instant
  kelvo::Engine engine(config);
  // Moves the clock from 00:00:00 to 00:00:01, the time both reports carry.
  engine.Step(1.f);
  sdk::CrashReporterSim crashes(dir.string());
  crashes.LogException("first");
  // Affects later reports only; the first one is already written without a recording.
  crashes.SetSessionRecording("/data/recordings/session-1.txt");
  crashes.LogException("second");
  // The reporter is still alive here, so each report must have reached the file by the time
  // LogException returned.
  std::ifstream in(dir / "crashes.log");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "[2025-01-01T00:00:01Z] first\n---\n"
            "[2025-01-01T00:00:01Z] (recording: /data/recordings/session-1.txt) second\n---\n");
  std::filesystem::remove_all(dir);
}

}  // namespace

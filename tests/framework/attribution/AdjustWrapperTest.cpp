/*
 * Checks what AdjustWrapper sends to attribution and what it makes of the answers. Calls on the
 * kit lead to the wrapper, which looks up event tokens in the registered key set and sends an
 * event when it finds one. In the other direction, attribution callbacks become AttributionInfo
 * entries in a list, and TryReportOneAttribution turns one entry at a time into an analytics
 * event. Tests that need other keys register them before GetAdjustWrapper, because starting the
 * SDK already reads the app and session tokens.
 */
#include "framework/hypercasual/attribution/AdjustWrapper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/attribution/CpiTestKit.h"
#include "framework/hypercasual/attribution/CpiTestKitLauncher.h"
#include "kelvo/core/GameObject.h"
#include "support/RecordingAnalytics.h"
#include "support/ServicesFixture.h"

namespace {

using namespace Orvik::HyperCasual;
using testing_support::RecordingAnalytics;
using testing_support::ServicesFixture;

/// The game's kind of key set: empty or absent event tokens.
class GameLikeKeys : public AdKeys {
 public:
  std::optional<std::string> AdjustAppToken() const override { return "abcdef123456"; }
  std::optional<std::string> AdjustEngagementEventToken() const override { return ""; }
  std::optional<std::string> AdjustLevelEndEventToken() const override { return ""; }
  std::optional<std::string> AdjustLevelLoopEventToken() const override { return ""; }
  std::optional<std::string> AdjustSessionStartEventToken() const override { return ""; }
};

// Replaces the four empty tokens with distinct values, so a test can tell from the token which
// call sent an event. The level start token is still not overridden.
class TokenKeys : public GameLikeKeys {
 public:
  std::optional<std::string> AdjustEngagementEventToken() const override { return "eng111"; }
  std::optional<std::string> AdjustLevelEndEventToken() const override { return "end222"; }
  std::optional<std::string> AdjustLevelLoopEventToken() const override { return "loop33"; }
  std::optional<std::string> AdjustSessionStartEventToken() const override { return "ses444"; }
  std::optional<std::string> FbAppId() const override { return "1234567890"; }
};

class AdjustWrapperTest : public ServicesFixture {
 protected:
  // Leaves the SDK unstarted: the wrapper is taken from the kit's member, not through
  // GetAdjustWrapper, so a test can still change the keys first.
  void SetUp() override {
    ServicesFixture::SetUp();
    AdKeys::Register<GameLikeKeys>("GameLikeKeys");
    kit = CpiTestKitLauncher::EnsureKit();
    wrapper = kit->adjust.Get();
    analytics = std::make_shared<Analytics>(kelvo::Ref<AdjustWrapper>(wrapper));
    firebase = std::make_shared<RecordingAnalytics>();
    analytics->SetFirebase(firebase);
  }
  void TearDown() override {
    // The key registration is static and would otherwise reach into the next test.
    AdKeys::ClearRegistration();
    ServicesFixture::TearDown();
  }
  /// One frame of the system service's attribution step.
  void ReportFrame() {
    // The frame comes first so that work waiting for the main thread is done before the report
    // step looks at the list.
    Frames();
    static_cast<void>(wrapper->TryReportOneAttribution(*analytics));  // tests read the events
  }

  CpiTestKit* kit = nullptr;
  AdjustWrapper* wrapper = nullptr;
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<RecordingAnalytics> firebase;
};

// Covers the start and the delayed first session. GetAdjustWrapper is called twice, and a second
// configuration or session event must not follow from that.
TEST_F(AdjustWrapperTest, StartConfiguresTheSdkOnceWithTheFirstSessionDelay) {
  EXPECT_EQ(CpiTestKitLauncher::EnsureKit(), kit);  // one kit per scene
  kit->GetAdjustWrapper();
  kit->GetAdjustWrapper();
  const auto config = Attribution().Config();
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->appToken, "abcdef123456");
  EXPECT_EQ(config->environment, AttributionEnvironment::Production);
  EXPECT_TRUE(config->costDataInAttribution);
  EXPECT_TRUE(config->firstSessionDelay);
  EXPECT_EQ(config->trackingConsentWaitingInterval, 60);
  // GameLikeKeys doesn't override FbAppId, and the missing value is passed on as absent, not as
  // empty text.
  EXPECT_FALSE(config->fbAppId.has_value());
  EXPECT_TRUE(Attribution().TrackedEvents().empty());  // empty session token: nothing
  // The first session waits for the ad SDK.
  Frames(30);
  // Thirty frames and an idle service rule out that the list is empty merely because the answers
  // are slow; the session really is held back.
  Attribution().WaitIdle();
  EXPECT_EQ(wrapper->AttributionList().Count(), 0u);
  wrapper->OnMaxSdkInitialized();
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "OnMaxSdkInitialized called."));
  // The answers arrive through the service's own work, so the check is repeated over several
  // frames until both entries are there.
  ASSERT_TRUE(FramesUntil([&] {
    Attribution().WaitIdle();
    return wrapper->AttributionList().Count() == 2;  // the request and the change
  }));
}

// Named events need a token and are skipped without one. Ad revenue carries no token, so both
// records must arrive.
TEST_F(AdjustWrapperTest, GameKeysSendNoNamedEventsButEveryAdRevenue) {
  kit->GetAdjustWrapper();
  kit->OnLevelStart();
  kit->OnLevelEnd(true);
  wrapper->OnUpdateEngagement();
  EXPECT_TRUE(Attribution().TrackedEvents().empty());
  analytics->AddRevenueEvent("banner", 0.001, "AppLovin", "5555eeee6666ffff", "", "BANNER");
  analytics->AddRevenueEvent("banner", 0.002, "AppLovin", "5555eeee6666ffff", "", "BANNER");
  EXPECT_EQ(Attribution().AdRevenues().size(), 2u);
  // The service also writes a line per record, so two lines of kind ad_revenue confirm that the
  // skipped events left nothing in the file either.
  std::ifstream in(env.Dir() / "attribution.jsonl");
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(nlohmann::json::parse(line)["kind"], "ad_revenue");
    ++lines;
  }
  EXPECT_EQ(lines, 2);
}

TEST_F(AdjustWrapperTest, TokensAreSentInOrderWhenSet) {
  // Takes the place of the GameLikeKeys registered in SetUp.
  AdKeys::Register<TokenKeys>("TokenKeys");
  kit->GetAdjustWrapper();
  // A failed level sends the level end token alone, a completed one adds the loop token. With the
  // session token from the start this gives ses444, end222, then end222 and loop33.
  kit->OnLevelEnd(false);
  kit->OnLevelEnd(true);
  kit->OnLevelStart();  // absent token
  std::vector<std::string> tokens;
  // An event without a token would appear as "-" and fail the comparison instead of going
  // unnoticed.
  for (const auto& e : Attribution().TrackedEvents())
    tokens.push_back(e.token.value_or("-"));
  EXPECT_EQ(tokens, (std::vector<std::string>{"ses444", "end222", "end222", "loop33"}));
  EXPECT_EQ(Attribution().Config()->fbAppId, "1234567890");
}

// Three callbacks arrive at once, but the events are spread over frames, one for each call of the
// report step.
TEST_F(AdjustWrapperTest, CallbacksFromOtherThreadsBecomeOneEventPerFrame) {
  kit->GetAdjustWrapper();
  AttributionRecord record = Attribution().ConfiguredRecord();
  record.network = "Facebook Installs";
  // The referrer is JSON inside a JSON string. The numeric ad_id comes back as the text "6011" in
  // the event.
  record.fbInstallReferrer = R"({"fb_install_referrer":"{\"ad_id\":6011,\"adgroup_name\":\"s\"}"})";
  Attribution().SimulateAttributionChanged(record, 3);
  Attribution().WaitIdle();
  // All three are in the list before the first frame is run, so the callback doesn't need a frame
  // to store its entry.
  ASSERT_EQ(wrapper->AttributionList().Count(), 3u);
  for (int frame = 1; frame <= 4; ++frame) {
    ReportFrame();
    // The counts are 1, 2, 3 and 3: the fourth frame finds the list empty and adds no event.
    EXPECT_EQ(firebase->Count("ov_attribution"), std::min(frame, 3)) << "frame " << frame;
  }
  const Event& e = firebase->events[0];
  // Twelve attribution parameters plus ten from the parsed referrer, so index 12 is the first
  // referrer field.
  ASSERT_EQ(e.Parameters.size(), 22u);
  EXPECT_EQ(e.Parameters[1].CustomName, "attr_network");
  EXPECT_EQ(e.Parameters[1].StringValue, "Facebook Installs");
  EXPECT_EQ(e.Parameters[12].CustomName, "attr_fb_ad_id");
  EXPECT_EQ(e.Parameters[12].StringValue, "6011");
}

// The position of a parameter is fixed: an absent field is sent as empty text or 0.0 and not left
// out, so the other indexes don't shift.
TEST_F(AdjustWrapperTest, AttributionParametersFollowTheirTable) {
  AttributionInfo info;
  info.Network = "Organic";
  info.FbInstallReferrer = std::string(150, 'r');
  std::vector<Param> p = info.ToEventParameters();
  const std::vector<std::string> names = {
      "attr_ad_id",     "attr_network",     "attr_ad_group",      "attr_campaign",
      "attr_creative",  "attr_click_label", "attr_tracker_name",  "attr_tracker_token",
      "attr_cost_type", "attr_cost_amount", "attr_cost_currency", "attr_fb_install_referrer"};
  ASSERT_EQ(p.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(p[i].CustomName, names[i]);
    // Index 9, the cost amount, is the one number among the twelve.
    EXPECT_EQ(p[i].ValueType, i == 9 ? ValueType::Float : ValueType::String) << names[i];
  }
  EXPECT_EQ(p[0].StringValue, "");
  EXPECT_EQ(p[9].FloatValue, 0.0);
  EXPECT_EQ(p[11].StringValue.size(), 99u);
  info.CostAmount = 1.5;
  // A referrer object with no field set still adds its ten parameters, for 22 in total. What
  // counts is whether the object is there, not what it holds.
  info.FbInstallReferrerParameters = FbInstallReferrerParameter{};
  p = info.ToEventParameters();
  ASSERT_EQ(p.size(), 22u);
  EXPECT_EQ(p[9].FloatValue, 1.5);
  EXPECT_EQ(p[21].CustomName, "attr_fb_publisher_platform");
  EXPECT_EQ(info.ToEvent().CustomName, "ov_attribution");
}

// Calls the callback directly, without starting the SDK. A referrer that can't be parsed costs the
// referrer fields, while network and cost still reach the list.
TEST_F(AdjustWrapperTest, AMalformedReferrerStillQueuesTheAttributionWithoutParameters) {
  AttributionRecord record;
  record.network = "n";
  record.costAmount = 100;
  record.costCurrency = "JPY";
  record.fbInstallReferrer = "{not json";
  wrapper->OnAttributionChanged(record);
  auto info = wrapper->AttributionList().TryDequeue();
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->FbInstallReferrerParameters.has_value());
  EXPECT_FALSE(info->AdId.has_value());
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Exception, "Failed to convert fbInstallReferrer"));
  EXPECT_TRUE(
      logs.Contains(kelvo::LogLevel::Info,
                    "\tCostAmount: 100\n\tCostCurrency: JPY\n\tFbInstallReferrer: {not json\n"
                    "FbInstallReferrerParameters is null\n"));
}

// Fixes the exact log text, headings included: absent text fields print an empty value, an absent
// cost prints 0, and the referrer block follows the attribution block.
TEST_F(AdjustWrapperTest, TextFormListsEveryFieldInOrder) {
  AttributionInfo info;
  info.Network = "N";
  info.FbInstallReferrerParameters = FbInstallReferrerParameter{};
  info.FbInstallReferrerParameters->AdId = "7";
  EXPECT_EQ(info.ToString(),
            "[AttributeionInfo]\n\tAdId: \n\tNetwork: N\n\tAdGroup: \n\tCampaign: \n\tCreative: \n"
            "\tClickLabel: \n\tTrackerName: \n\tTrackerToken: \n\tCostType: \n\tCostAmount: 0\n"
            "\tCostCurrency: \n\tFbInstallReferrer: \n[FbInstallRefererParameter]\n\tAdId: 7\n"
            "\tAdObjectiveName: \n\tAdgroupId: \n\tAdgroupName: \n\tCampaignId: \n"
            "\tCampaignName: \n\tCampaignGroupId: \n\tCampaignGroupName: \n\tAccountId: \n"
            "\tPublisherPlatform: \n");
}

// The sample keeps its placeholders such as {{ad.id}} as literal text. TestConvert is checked
// through the log, TestOnAttributionChanged through the list, which it fills like a real callback.
TEST_F(AdjustWrapperTest, TestHooksUseTheBuiltInSampleWhenNoDebugTextIsSet) {
  wrapper->TestConvert();
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "\tAdgroupName: {{adset.name}}\n"));
  wrapper->TestOnAttributionChanged();
  auto info = wrapper->AttributionList().TryDequeue();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->TrackerToken, "trackerToken");
  EXPECT_EQ(info->CostCurrency, "JPY");
  ASSERT_TRUE(info->FbInstallReferrerParameters.has_value());
  EXPECT_EQ(info->FbInstallReferrerParameters->AdId, "{{ad.id}}");
}

TEST_F(AdjustWrapperTest, EngagementCountsFramesOfAtMostFiftyMilliseconds) {
  AdKeys::Register<TokenKeys>("TokenKeys");
  kit->GetAdjustWrapper();
  // Counts afresh from the tracked events at every call, so the two checks below are totals and
  // not differences.
  auto engagements = [&] {
    int n = 0;
    for (const auto& e : Attribution().TrackedEvents())
      n += e.token == "eng111";
    return n;
  };
  // Chosen to fall between 59 and 60 capped frames: 59 * 0.05 = 2.95 is still below it, 60 * 0.05
  // = 3.00 is above.
  kit->engagementEventInterval = 2.96f;
  Frames(59, 0.1f);    // 59 frames counted as 0.05 s each: 2.95 s
  // If this call were counted, the time would reach 3.00 and the event would fire one frame early.
  kit->ManualFrame();  // a second call in the same frame adds nothing
  EXPECT_EQ(engagements(), 0);
  Frames(1, 0.1f);
  EXPECT_EQ(engagements(), 1);
  // The interval is subtracted, not reset to zero: 3.00 - 2.96 leaves 0.04 for the next round. The
  // tolerance absorbs the rounding of sixty float additions.
  EXPECT_NEAR(kit->EngagementTime(), 0.04f, 1e-4f);
}

}  // namespace

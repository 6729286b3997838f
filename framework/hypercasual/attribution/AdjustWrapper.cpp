/*
 * Carries traffic both ways between the game and the attribution SDK. Outgoing calls build an
 * event or revenue record and hand it to whatever SDK Sdk() resolves; the level and engagement
 * calls also need the keys that ManualStart loads and send nothing before it. Incoming records go
 * through ConvertAndQueue, which copies them, parses the referrer and enqueues the result, and
 * TryReportOneAttribution later passes them to analytics one at a time. The SDK callbacks capture
 * the shared queue alone, not the component.
 */
#include "framework/hypercasual/attribution/AdjustWrapper.h"

#include <exception>
#include <sstream>

#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/attribution/AdjustFbInstallReferrerUtil.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Log.h"

#include "kelvo/core/FieldCodec.h"

namespace Orvik::HyperCasual {
namespace {

// Raw literals keep each backslash, so the inner object stays escaped text inside the outer one:
// reading the outer string value turns {\"ad_id\": into {"ad_id":, which can then be parsed as
// JSON itself.
constexpr const char* kSampleReferrer =
    R"({"fb_install_referrer":"{\"ad_id\":\"{{ad.id}}\",\"ad_objective_name\":\"APP_INSTALLS\",)"
    R"(\"adgroup_id\":\"{{adset.id}}\",\"adgroup_name\":\"{{adset.name}}\",)"
    R"(\"campaign_id\":\"{{campaign.id}}\",\"campaign_name\":\"{{campaign.name}}\",)"
    R"(\"campaign_group_id\":\"{{campaign_group.id}}\",)"
    R"(\"campaign_group_name\":\"{{campaign_group.name}}\",\"account_id\":\"{{account.id}}\",)"
    R"(\"publisher_platform\":\"{{site_source_name}}\"}",)"
    R"("fb_install_referrer_adgroup_name":"{{adset.name}}"})";

// An absent amount gives empty text, so the error log can tell it from a reported 0.
std::string AmountText(const std::optional<double>& amount) {
  if (!amount)
    return "";
  std::ostringstream out;
  out.precision(15);
  out << *amount;
  return out.str();
}

}  // namespace

AdjustWrapper::AdjustWrapper()
    : testJson(kSampleReferrer), attributionList_(std::make_shared<AttributionQueue>()) {}

// A copy gets its own empty queue, so two wrappers never take each other's attributions, while the
// SDK is shared. Keys and the started flag are not copied, so the copy needs its own ManualStart.
AdjustWrapper::AdjustWrapper(const AdjustWrapper& other)
    : kelvo::Component(other),
      debugJson(other.debugJson),
      testJson(other.testJson),
      attributionList_(std::make_shared<AttributionQueue>()),
      sdk_(other.sdk_) {}

// Looked up on demand and cached once found; while it is null each call tries again. An SDK given
// through SetSdk is already in place and wins over the engine's. The returned pointer is owned by
// sdk_, so callers must not keep it.
IAttributionSdk* AdjustWrapper::Sdk() {
  if (!sdk_ && kelvo::Engine::Current())
    sdk_ = OutsideServices::Current().Set().attribution;
  return sdk_.get();
}

void AdjustWrapper::ManualStart() {
  // Loaded before the SDK check, so after the early return below Keys() is set while Started()
  // stays false.
  adKeys_ = AdKeys::Instantiate();
  IAttributionSdk* sdk = Sdk();
  if (!sdk) {
    kelvo::Log::Error("AdjustWrapper.ManualStart: no attribution SDK");
    return;
  }
  AttributionConfig config;
  config.appToken = adKeys_->AdjustAppToken();
  config.environment = AttributionEnvironment::Production;
  config.costDataInAttribution = true;
  // The SDK may call back on any thread and after this component is gone: it holds the queue.
  std::shared_ptr<AttributionQueue> queue = attributionList_;
  config.attributionChanged = [queue](const AttributionRecord& record) {
    ConvertAndQueue(record, *queue);
  };
  // Pairs with EndFirstSessionDelay in OnMaxSdkInitialized; setting one without the other breaks
  // the sequence.
  config.firstSessionDelay = true;
  config.trackingConsentWaitingInterval = 60;
  if (HasText(adKeys_->FbAppId()))
    config.fbAppId = adKeys_->FbAppId();
  // The config must be complete by this call, and the session-start event follows it because it
  // needs an initialised SDK.
  sdk->InitSdk(config);
  started_ = true;
  SendEvent(adKeys_->AdjustSessionStartEventToken());
}

void AdjustWrapper::OnMaxSdkInitialized() {
  if (IAttributionSdk* sdk = Sdk()) {
    std::shared_ptr<AttributionQueue> queue = attributionList_;
    // Asks directly as well as listening for changes. A record that arrives both here and through
    // attributionChanged is queued once per arrival.
    sdk->GetAttribution(
        [queue](const AttributionRecord& record) { ConvertAndQueue(record, *queue); });
    sdk->EndFirstSessionDelay();
  }
  kelvo::Log::Info("OnMaxSdkInitialized called.");
}

void AdjustWrapper::SendEvent(const std::optional<std::string>& token) {
  if (!HasText(token))
    return;
  SendEvent(AttributionEvent{token, std::nullopt, std::string()});
}

void AdjustWrapper::SendEvent(const AttributionEvent& ev) {
  if (IAttributionSdk* sdk = Sdk())
    sdk->TrackEvent(ev);
}

void AdjustWrapper::OnUpdateEngagement() {
  if (adKeys_)
    SendEvent(adKeys_->AdjustEngagementEventToken());
}

void AdjustWrapper::OnLevelStart() {
  if (adKeys_)
    SendEvent(adKeys_->AdjustLevelStartEventToken());
}

void AdjustWrapper::OnLevelEnd(bool justLooped) {
  if (!adKeys_)
    return;
  SendEvent(adKeys_->AdjustLevelEndEventToken());
  // A looping level end sends two events, the ordinary end first and then the loop.
  if (justLooped)
    SendEvent(adKeys_->AdjustLevelLoopEventToken());
}

void AdjustWrapper::SendPurchaseEvent(double revenue, const std::string& currencyCode) {
  // Sent whatever the token: the SDK decides what an empty token means.
  AttributionEvent ev;
  // Before ManualStart there are no keys and the token is absent; the event overload called below
  // does not check it, unlike the token overload.
  ev.token = adKeys_ ? adKeys_->AdjustPurchaseEventToken() : std::nullopt;
  ev.revenue = revenue;
  ev.currency = currencyCode;
  SendEvent(ev);
}

void AdjustWrapper::SendMaxRevenueEvent(double revenue, const std::string& networkName,
                                        const std::string& adUnitId, const std::string& placement) {
  IAttributionSdk* sdk = Sdk();
  if (!sdk)
    return;
  // Storage kept, with room for a long network name: every banner refresh sends one.
  AdRevenueRecord& record = revenueRecord_;
  // Checking one string is enough because all three are reserved together. The record is a member
  // reused by each call, so calls must not overlap on different threads.
  if (record.network.capacity() < 64) {
    record.network.reserve(64);
    record.adUnit.reserve(64);
    record.placement.reserve(64);
  }
  record.source = "applovin_max_sdk";
  record.revenue = revenue;
  record.currency = "USD";
  record.network = networkName;
  record.adUnit = adUnitId;
  record.placement = placement;
  sdk->TrackAdRevenue(record);
}

void AdjustWrapper::OnAttributionChanged(const AttributionRecord& attribution) {
  ConvertAndQueue(attribution, *attributionList_);
}

// Static and limited to its arguments, so it needs no live component. A std::exception thrown
// during conversion is logged here instead of passing into the SDK's calling thread.
void AdjustWrapper::ConvertAndQueue(const AttributionRecord& attribution, AttributionQueue& queue) {
  std::shared_ptr<AttributionInfo> info;
  try {
    info = std::make_shared<AttributionInfo>();
    info->Network = attribution.network;
    info->AdGroup = attribution.adgroup;
    info->Campaign = attribution.campaign;
    info->Creative = attribution.creative;
    info->ClickLabel = attribution.clickLabel;
    info->TrackerName = attribution.trackerName;
    info->TrackerToken = attribution.trackerToken;
    info->CostType = attribution.costType;
    info->CostAmount = attribution.costAmount;
    info->CostCurrency = attribution.costCurrency;
    info->FbInstallReferrer = attribution.fbInstallReferrer;
    // An absent result is not a failure: the attribution is still queued with the raw referrer
    // text and no parameters.
    info->FbInstallReferrerParameters =
        AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(info->FbInstallReferrer);
    // Formatted before Enqueue, so a throw here leaves nothing in the queue.
    const std::string text = info->ToString();
    queue.Enqueue(info);
    kelvo::Log::Info(text);
  } catch (const std::exception& e) {
    // info is null if its allocation threw; the empty record then supplies blank fields. Otherwise
    // the log shows whatever was copied before the throw.
    const AttributionInfo empty;
    const AttributionInfo& r = info ? *info : empty;
    kelvo::Log::Exception("Ad=" + r.AdId.value_or("") + " G=" + r.AdGroup + " Ca=" + r.Campaign +
                          " Cl=" + r.ClickLabel + " Cr=" + r.Creative + " N=" + r.Network +
                          " TN=" + r.TrackerName + " TT=" + r.TrackerToken +
                          " CA=" + AmountText(r.CostAmount) + " CC=" + r.CostCurrency +
                          " CT=" + r.CostType + " ER=" + e.what() + " fb=" + r.FbInstallReferrer);
  }
}

// The entry leaves the queue before it reaches analytics and is not put back. A caller that wants
// to drain the queue repeats the call until it returns false.
bool AdjustWrapper::TryReportOneAttribution(Analytics& analytics) {
  std::shared_ptr<const AttributionInfo> info = attributionList_->TryDequeue();
  if (!info)
    return false;
  analytics.AddEvent(AttributionInfo::kEventName, info->ToEventParameters());
  return true;
}

// Exercises the referrer parser alone; nothing is queued.
void AdjustWrapper::TestConvert() {
  const auto result = AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(TestReferrer());
  kelvo::Log::Info(result ? result->ToString() : std::string("FbInstallReferrerParameter is null"));
}

// Runs the whole incoming path without an SDK. The made-up record lands in the real queue, so a
// later TryReportOneAttribution passes it to analytics like any other.
void AdjustWrapper::TestOnAttributionChanged() {
  AttributionRecord record;
  record.trackerToken = "trackerToken";
  record.trackerName = "trackerName";
  record.network = "network";
  record.campaign = "campaign";
  record.adgroup = "adgroup";
  record.creative = "creative";
  record.clickLabel = "clickLabel";
  record.costType = "costType";
  record.costAmount = 100.0;
  record.costCurrency = "JPY";
  record.fbInstallReferrer = TestReferrer();
  OnAttributionChanged(record);
}

// Only debugJson is registered here; testJson keeps the sample set by the constructor unless code
// changes it.
void AdjustWrapper::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<AdjustWrapper>("AdjustWrapper")
      .Field("debugJson", &AdjustWrapper::debugJson);
}

}  // namespace Orvik::HyperCasual

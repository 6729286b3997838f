/*
 * Runs banner, interstitial and rewarded ads over one mediation SDK from a per-frame update.
 * CoStart has to finish first: it subscribes the SDK handlers, arms the banner and interstitial
 * loads and sets ready_, before which ManualUpdate does nothing. From then on ManualUpdate counts
 * the load timers down, issues loads and polls for readiness, while SDK events push the timers
 * into their next state. The show routines need a ready timer, set playing_ and wait in CoWaitAd
 * until a handler or the emergency button clears it. Callers can then read the outcome from
 * lastAdShown_ and lastRewardedReceived_.
 */
#include "framework/hypercasual/ads/AdService.h"
#include "framework/hypercasual/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>

#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/audio/AudioSystem.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"
#include "kelvo/ui/Button.h"

#include "kelvo/core/FieldCodec.h"

namespace Orvik::HyperCasual {
// Copies only the authored fields. Subscriptions, timers and the SDK pointer start at their
// defaults, so a copy never unsubscribes ids that belong to its source, and it needs its own
// CoStart.
AdService::AdService(const AdService& other)
    : kelvo::Component(other),
      emergencyNextButtonWaitTime(other.emergencyNextButtonWaitTime),
      checkLoadStateInterval(other.checkLoadStateInterval),
      emergencyNextButton(other.emergencyNextButton) {}

AdService::~AdService() {
  UnsubscribeAll();
}

void AdService::OnDestroy() {
  UnsubscribeAll();
}

// Runs from both OnDestroy and the destructor; clearing the list makes the second call harmless.
// The handlers capture a raw this, so they must be gone before the object is. A null sdk_ means
// nothing was subscribed, since subscribing goes through Sdk().
void AdService::UnsubscribeAll() {
  if (!sdk_)
    return;
  for (auto id : subscriptions_)
    sdk_->Unsubscribe(id);
  subscriptions_.clear();
  firstBannerLoaded_ = 0;
}

// Fetched on first use and then kept, so ids are unsubscribed from the same SDK object that issued
// them.
IAdMediation& AdService::Sdk() {
  if (!sdk_)
    sdk_ = OutsideServices::Current().Set().ads;
  return *sdk_;
}

kelvo::Routine AdService::CoStart(SystemService* systemService,
                                  std::shared_ptr<Analytics> analytics,
                                  std::shared_ptr<const AdKeys> adKeys) {
  systemService_ = systemService;
  analytics_ = std::move(analytics);
  // Null keys become the base class, whose keys are all absent, so later code can dereference
  // adKeys_ and each format stays off.
  adKeys_ = adKeys ? std::move(adKeys) : std::make_shared<AdKeys>();
  loadStateCheckTimer_ = checkLoadStateInterval;
  rewardedLoadTimer_ = kIdle;
  if (kelvo::GameObject* object = emergencyNextButton.Get()) {
    if (auto* button = object->GetComponent<kelvo::ui::Button>()) {
      // The listener holds a Ref and checks it on each click, so a click after the service is gone
      // does nothing.
      kelvo::Ref<AdService> self(this);
      button->OnClick().AddListener([self] {
        if (AdService* service = self.Get())
          service->OnClickEmergencyNextButton();
      });
    }
  }
  SetEmergencyButtonVisible(false);

  IAdMediation& sdk = Sdk();
  sdk.Initialize();
  while (!sdk.IsInitialized())
    co_await kelvo::NextFrame{};

  try {
    SetupCallbacks();
    ProcessConfiguration();
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("AdService.CoStart: ") + e.what());
  }
  ready_ = true;
}

// Subscribes per format, and only where the unit id has text. The interstitial is armed to load at
// the next update; the rewarded timer stays idle until LoadRewarded is called.
void AdService::SetupCallbacks() {
  IAdMediation& sdk = Sdk();
  auto subscribe = [&](AdFormat format, AdEvent event, IAdMediation::Handler handler) {
    const auto id = sdk.Subscribe(format, event, std::move(handler));
    subscriptions_.push_back(id);
    return id;
  };
  if (HasText(adKeys_->MaxBannerAdUnitId())) {
    const std::string id = *adKeys_->MaxBannerAdUnitId();
    subscribe(AdFormat::Banner, AdEvent::RevenuePaid,
              [this](const AdEventArgs& a) { OnBannerRevenuePaid(a.info); });
    subscribe(AdFormat::Banner, AdEvent::Clicked,
              [this](const AdEventArgs&) { OnBannerClicked(); });
    firstBannerLoaded_ = subscribe(AdFormat::Banner, AdEvent::Loaded,
                                   [this](const AdEventArgs& a) { OnFirstBannerLoaded(a); });
    // Set after the subscriptions, so the new banner's Loaded event cannot come before its
    // handler.
    bannerPending_ = true;
    LoadBannerInternal();
  }
  if (HasText(adKeys_->MaxInterstitialAdUnitId())) {
    subscribe(AdFormat::Interstitial, AdEvent::DisplayFailed,
              [this](const AdEventArgs&) { OnInterstitialDisplayFailed(); });
    subscribe(AdFormat::Interstitial, AdEvent::Hidden,
              [this](const AdEventArgs&) { OnInterstitialHidden(); });
    subscribe(AdFormat::Interstitial, AdEvent::RevenuePaid,
              [this](const AdEventArgs& a) { OnInterstitialRevenuePaid(a.info); });
    subscribe(AdFormat::Interstitial, AdEvent::LoadFailed,
              [this](const AdEventArgs&) { OnInterstitialLoadFailed(); });
    subscribe(AdFormat::Interstitial, AdEvent::Clicked,
              [this](const AdEventArgs&) { OnInterstitialClicked(); });
    interstitialLoadTimer_ = kSoon;
  }
  if (HasText(adKeys_->MaxRewardedAdUnitId())) {
    subscribe(AdFormat::Rewarded, AdEvent::DisplayFailed,
              [this](const AdEventArgs&) { OnRewardedDisplayFailed(); });
    subscribe(AdFormat::Rewarded, AdEvent::Hidden,
              [this](const AdEventArgs&) { OnRewardedHidden(); });
    subscribe(AdFormat::Rewarded, AdEvent::RevenuePaid,
              [this](const AdEventArgs& a) { OnRewardedRevenuePaid(a.info); });
    subscribe(AdFormat::Rewarded, AdEvent::RewardReceived,
              [this](const AdEventArgs&) { OnRewardedReceived(); });
    subscribe(AdFormat::Rewarded, AdEvent::LoadFailed,
              [this](const AdEventArgs&) { OnRewardedLoadFailed(); });
    subscribe(AdFormat::Rewarded, AdEvent::Clicked,
              [this](const AdEventArgs&) { OnRewardedClicked(); });
  }
}

void AdService::ProcessConfiguration() {
  std::optional<std::string> code = Sdk().CountryCode();
  if (!code)
    return;
  std::string upper = *code;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // All three tests are needed: CHN does not contain CN, and CHINA contains neither. They match
  // substrings, so a longer text holding one of them counts too.
  isInChina_ = upper.find("CN") != std::string::npos || upper.find("CHN") != std::string::npos ||
               upper.find("CHINA") != std::string::npos;
}

void AdService::ManualUpdate() {
  if (!ready_)
    return;
  const float dt = kelvo::Time::UnscaledDeltaTime();
  LoadBannerInternal();
  // Rewarded loads go first: while one is waiting or loading, the interstitial countdown stands
  // still. With the rewarded timer at 4 and the interstitial at 2, the interstitial still has its
  // 2 seconds left once the rewarded ad is ready.
  if (IsReadyState(rewardedLoadTimer_) || IsIdleState(rewardedLoadTimer_)) {
    if (IsWaitingState(interstitialLoadTimer_)) {
      interstitialLoadTimer_ -= dt;
      if (interstitialLoadTimer_ <= 0.f)
        LoadInterstitialInternal();
    }
  } else if (IsWaitingState(rewardedLoadTimer_)) {
    rewardedLoadTimer_ -= dt;
    if (rewardedLoadTimer_ <= 0.f)
      LoadRewardedInternal();
  }

  // Readiness is polled at intervals, so a loaded ad is noticed up to checkLoadStateInterval late,
  // about 1 second by default.
  loadStateCheckTimer_ -= dt;
  if (loadStateCheckTimer_ <= 0.f) {
    if (IsLoadingState(rewardedLoadTimer_))
      RewardedReadyInternal();
    if (IsLoadingState(interstitialLoadTimer_))
      InterstitialReadyInternal();
    loadStateCheckTimer_ = checkLoadStateInterval;
  }

  if (bannerDisableRequested_ && HasText(adKeys_->MaxBannerAdUnitId())) {
    Sdk().HideBanner(*adKeys_->MaxBannerAdUnitId());
    bannerDisableRequested_ = false;
  }
}

void AdService::LoadBannerInternal() {
  // Like the other formats, no load without a connection: the banner is made (and starts
  // filling) once the device is online.
  if (!bannerPending_ || !OutsideServices::Current().Device().IsInternetReachable())
    return;
  // Cleared first so the banner is created once. While offline the flag stays set and ManualUpdate
  // tries again each frame.
  bannerPending_ = false;
  const std::string id = *adKeys_->MaxBannerAdUnitId();
  Sdk().CreateBanner(id);
  Sdk().SetBannerBackgroundColor(id, kelvo::Color(0.75f, 0.75f, 0.75f, 0.75f));
}

void AdService::LoadRewardedInternal() {
  if (!OutsideServices::Current().Device().IsInternetReachable()) {
    // Being offline does not lengthen the back-off: the failure handler takes the count from 0 to
    // 1, so the next try comes in 2 seconds every time.
    rewardedLoadFailCount_ = 0;
    OnRewardedLoadFailed();
    return;
  }
  Sdk().LoadRewarded(adKeys_->MaxRewardedAdUnitId().value_or(""));
  // Zero is the loading state: the countdown stops and the readiness poll takes over.
  rewardedLoadTimer_ = 0.f;
  kelvo::Log::Info("LoadRewarded");
}

void AdService::LoadInterstitialInternal() {
  if (!OutsideServices::Current().Device().IsInternetReachable()) {
    interstitialLoadFailCount_ = 0;
    OnInterstitialLoadFailed();
    return;
  }
  Sdk().LoadInterstitial(adKeys_->MaxInterstitialAdUnitId().value_or(""));
  interstitialLoadTimer_ = 0.f;
}

// Seconds to wait after failCount failures in a row: 1 gives 2, 3 gives 8, and 6 or more gives 64.
float AdService::BackOff(int failCount) {
  return std::pow(2.f, static_cast<float>(std::min(failCount, 6)));
}

void AdService::OnRewardedLoadFailed() {
  const int n = rewardedLoadFailCount_ + 1;
  rewardedLoadFailCount_ = n;
  rewardedLoadTimer_ = BackOff(n);
  kelvo::Log::Info("Rewarded Load Failed: " + std::to_string(n) +
                   " t=" + text::Float(rewardedLoadTimer_));
}

void AdService::OnInterstitialLoadFailed() {
  const int n = interstitialLoadFailCount_ + 1;
  interstitialLoadFailCount_ = n;
  interstitialLoadTimer_ = BackOff(n);
  kelvo::Log::Info("Interstitial Load Failed: " + std::to_string(n) +
                   " t=" + text::Float(interstitialLoadTimer_));
}

// Public, so it may run before CoStart has stored the keys; that counts as not ready. A negative
// answer changes neither the timer nor the fail count.
bool AdService::RewardedReadyInternal() {
  const auto id = adKeys_ ? adKeys_->MaxRewardedAdUnitId() : std::nullopt;
  if (HasText(id) && Sdk().IsRewardedReady(*id)) {
    rewardedLoadFailCount_ = 0;
    rewardedLoadTimer_ = kReady;
    return true;
  }
  return false;
}

bool AdService::InterstitialReadyInternal() {
  const auto id = adKeys_ ? adKeys_->MaxInterstitialAdUnitId() : std::nullopt;
  if (HasText(id) && Sdk().IsInterstitialReady(*id)) {
    interstitialLoadFailCount_ = 0;
    interstitialLoadTimer_ = kReady;
    return true;
  }
  return false;
}

// Also cuts a back-off short: a timer at 64 drops to 0.001, so the load is tried at the next
// update. The fail count is kept.
void AdService::LoadRewarded() {
  if (IsReadyState(rewardedLoadTimer_) || IsLoadingState(rewardedLoadTimer_))
    return;
  rewardedLoadTimer_ = kSoon;
}

kelvo::Routine AdService::CoShowInterstitial(std::string placement) {
  // A call during a running ad leaves before touching the result flags, which belong to that ad.
  if (playing_)
    co_return;
  playing_ = false;
  lastAdShown_ = false;
  const auto id = adKeys_ ? adKeys_->MaxInterstitialAdUnitId() : std::nullopt;
  if (!HasText(id)) {
    SetEmergencyButtonVisible(false);
    co_return;
  }
  if (!InterstitialReady()) {
    if (analytics_)
      analytics_->AddEvent("ov_interstitial_not_ready");
    SetEmergencyButtonVisible(false);
    co_return;
  }
  // Set before the show call, because a display failure can arrive inside it, and the false it
  // writes must not be overwritten.
  playing_ = true;
  currentFullScreenAdClicked_ = false;
  Sdk().ShowInterstitial(*id, placement);
  co_await CoWaitAd();
  SetEmergencyButtonVisible(false);
}

kelvo::Routine AdService::CoShowRewarded(std::string placement) {
  if (playing_)
    co_return;
  playing_ = false;
  lastAdShown_ = false;
  lastRewardedReceived_ = false;
  const auto id = adKeys_ ? adKeys_->MaxRewardedAdUnitId() : std::nullopt;
  if (!HasText(id) || !RewardedReady()) {
    SetEmergencyButtonVisible(false);
    co_return;
  }
  playing_ = true;
  currentFullScreenAdClicked_ = false;
  Sdk().ShowRewarded(*id, placement);
  co_await CoWaitAd();
  SetEmergencyButtonVisible(false);
}

// Ends when Hidden, DisplayFailed or the emergency button clears playing_. Time is unscaled, so a
// zero time scale does not hold the button back; with the default 5 seconds and 0.02 second frames
// it appears after about 250 passes.
kelvo::Routine AdService::CoWaitAd() {
  float time = 0.f;
  while (true) {
    // A display failure may already have ended the ad inside the show call.
    if (!playing_) {
      ResetAudioDevice();
      co_return;
    }
    time += kelvo::Time::UnscaledDeltaTime();
    if (time >= emergencyNextButtonWaitTime)
      SetEmergencyButtonVisible(true);
    co_await kelvo::NextFrame{};
  }
}

void AdService::ResetAudioDevice() {
  // Some ads leave the output device in a state of their own; re-apply ours.
  if (kelvo::AudioSystem* audio = kelvo::AudioSystem::Current())
    audio->Reset(audio->Config());
}

void AdService::OnInterstitialHidden() {
  playing_ = false;
  lastAdShown_ = true;
  interstitialLoadTimer_ = kSoon;
}

void AdService::OnRewardedHidden() {
  playing_ = false;
  lastAdShown_ = true;
  // An earned reward leaves the timer idle, so nothing is loaded until LoadRewarded asks; an ad
  // closed without one is replaced from the next update.
  rewardedLoadTimer_ = lastRewardedReceived_ ? kIdle : kSoon;
}

void AdService::OnInterstitialDisplayFailed() {
  if (analytics_)
    analytics_->AddErrorEvent("AddService.InterstitialDisplayFailed");
  // Ends CoWaitAd. lastAdShown_ keeps the false set by the show routine, which tells the caller
  // that no ad was shown.
  playing_ = false;
  interstitialLoadTimer_ = kSoon;
}

void AdService::OnRewardedDisplayFailed() {
  if (analytics_)
    analytics_->AddErrorEvent("AddService.RewardedDisplayFailed");
  playing_ = false;
  rewardedLoadTimer_ = lastRewardedReceived_ ? kIdle : kSoon;
}

void AdService::OnClickEmergencyNextButton() {
  playing_ = false;
  lastAdShown_ = true;
  SetEmergencyButtonVisible(false);
}

// Shows the banner on its first load only. Without the unsubscribe, a later Loaded event would
// bring back a banner that HideBanner had hidden.
void AdService::OnFirstBannerLoaded(const AdEventArgs& args) {
  Sdk().ShowBanner(args.adUnitId);
  if (firstBannerLoaded_ != 0) {
    Sdk().Unsubscribe(firstBannerLoaded_);
    std::erase(subscriptions_, firstBannerLoaded_);
    firstBannerLoaded_ = 0;
  }
}

void AdService::OnBannerRevenuePaid(const AdInfo& info) {
  OnRevenuePaid("banner", info);
  // Opens the next click: at most one banner click is reported between two revenue events, even if
  // the revenue itself was zero and not reported.
  currentBannerClicked_ = false;
}

void AdService::OnInterstitialClicked() {
  if (currentFullScreenAdClicked_)
    return;
  currentFullScreenAdClicked_ = true;
  OnClicked("interstitial");
}

void AdService::OnRewardedClicked() {
  if (currentFullScreenAdClicked_)
    return;
  currentFullScreenAdClicked_ = true;
  OnClicked("rewarded");
}

void AdService::OnBannerClicked() {
  if (currentBannerClicked_)
    return;
  currentBannerClicked_ = true;
  OnClicked("banner");
}

void AdService::OnRevenuePaid(const std::string& placement, const AdInfo& info) {
  // The negated comparison rejects NaN together with zero and negative revenue.
  if (!(info.revenue > 0.0) || !analytics_)
    return;
  analytics_->AddRevenueEvent(placement, info.revenue, info.networkName, info.adUnitIdentifier,
                              info.placement, info.adFormat);
}

void AdService::OnClicked(const std::string& placement) {
  if (analytics_)
    analytics_->AddEvent("ov_ad_click", {Param("placement", placement)});
}

void AdService::ShowMediationDebugger() {
  Sdk().ShowMediationDebugger();
}
void AdService::ShowCreativeDebugger() {
  Sdk().ShowCreativeDebugger();
}

bool AdService::AnyVisible() const {
  kelvo::GameObject* button = emergencyNextButton.Get();
  return button && button->ActiveSelf();
}

void AdService::SetEmergencyButtonVisible(bool visible) {
  kelvo::GameObject* button = emergencyNextButton.Get();
  if (button && button->ActiveSelf() != visible)
    button->SetActive(visible);
}

// Lists the same fields as the copy constructor; a new authored field has to be added to both.
void AdService::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<AdService>("AdService")
      .Field("emergencyNextButtonWaitTime", &AdService::emergencyNextButtonWaitTime)
      .Field("checkLoadStateInterval", &AdService::checkLoadStateInterval)
      .Field("emergencyNextButton", &AdService::emergencyNextButton);
}

}  // namespace Orvik::HyperCasual

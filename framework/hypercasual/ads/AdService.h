#pragma once
// Wraps the ad mediation SDK: initialises it, keeps one interstitial and one rewarded ad loaded
// (timer-driven loads with back-off and readiness polling), shows them, shows an emergency button
// when an ad does not return, and reports revenue and clicks to the analytics queue.
//
// Each load timer t encodes a state: ready t > 1e10 (set to FLT_MAX); idle t <= -1e10 (set to
// -FLT_MAX); waiting 0 < t < 1e10 (a load is due in t seconds); loading -1e10 < t <= 0 (readiness
// is polled). Everything runs on the main thread, where the SDK delivers its events.

#include <cfloat>
#include <memory>
#include <optional>
#include <string>

#include "framework/hypercasual/ads/AdKeys.h"
#include "framework/hypercasual/ads/IAdMediation.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/routine/Routine.h"

namespace Orvik::HyperCasual {

class Analytics;
class SystemService;

class AdService : public kelvo::Component {
  KELVO_COMPONENT(AdService, kelvo::Component)

  static constexpr float kReady = FLT_MAX;
  static constexpr float kIdle = -FLT_MAX;
  static constexpr float kStateLimit = 1e10f;
  /// A load due at the next update.
  static constexpr float kSoon = 0.001f;

  AdService() = default;
  AdService(const AdService& other);
  ~AdService() override;

  /// Registers the type and its authored fields for prefabs.
  static void RegisterType();

  // Authored fields.
  /// Seconds an ad may play before the emergency button shows.
  float emergencyNextButtonWaitTime = 5.f;
  /// Seconds between readiness polls.
  float checkLoadStateInterval = 1.f;
  /// The emergency next button's object; hidden except while an ad overstays.
  kelvo::Ref<kelvo::GameObject> emergencyNextButton;

  /// Start routine: stores the references, initialises the SDK, waits for it, sets up the
  /// callbacks and reads the country code. Its first step runs at once. Pointers must outlive
  /// the service; `systemService` is only kept.
  kelvo::Routine CoStart(SystemService* systemService, std::shared_ptr<Analytics> analytics,
                         std::shared_ptr<const AdKeys> adKeys);
  /// Per-frame work (unscaled frame time); nothing before the start routine has set `ready`.
  void ManualUpdate();
  kelvo::Routine CoShowInterstitial(std::string placement);
  kelvo::Routine CoShowRewarded(std::string placement);
  /// Schedules a rewarded load unless one is ready or loading.
  void LoadRewarded();
  void HideBanner() { bannerDisableRequested_ = true; }
  void ShowMediationDebugger();
  void ShowCreativeDebugger();
  /// Ends the ad state as if the ad had closed.
  void OnClickEmergencyNextButton();

  bool Playing() const { return playing_; }
  bool LastAdShown() const { return lastAdShown_; }
  bool LastRewardedReceived() const { return lastRewardedReceived_; }
  bool IsInChina() const { return isInChina_; }
  bool Ready() const { return ready_; }
  bool RewardedReady() const { return IsReadyState(rewardedLoadTimer_); }
  bool InterstitialReady() const { return IsReadyState(interstitialLoadTimer_); }
  /// The emergency button is shown.
  bool AnyVisible() const;
  bool IsRewardedQueued() const { return IsQueuedState(rewardedLoadTimer_); }
  bool IsInterstitialQueued() const { return IsQueuedState(interstitialLoadTimer_); }
  bool IsRewardedLoading() const { return IsLoadingState(rewardedLoadTimer_); }
  bool IsInterstitialLoading() const { return IsLoadingState(interstitialLoadTimer_); }
  /// Polls the SDK; on ready resets the fail count and enters the ready state.
  bool RewardedReadyInternal();
  bool InterstitialReadyInternal();

  float RewardedLoadTimer() const { return rewardedLoadTimer_; }
  float InterstitialLoadTimer() const { return interstitialLoadTimer_; }
  int RewardedLoadFailCount() const { return rewardedLoadFailCount_; }
  int InterstitialLoadFailCount() const { return interstitialLoadFailCount_; }

  static bool IsReadyState(float t) { return t > kStateLimit; }
  static bool IsIdleState(float t) { return t <= -kStateLimit; }
  static bool IsWaitingState(float t) { return t > 0.f && t < kStateLimit; }
  static bool IsLoadingState(float t) { return t > -kStateLimit && t <= 0.f; }
  static bool IsQueuedState(float t) { return IsWaitingState(t) || IsLoadingState(t); }

  // SDK event handlers (public so the SDK's delegates and tests reach them).
  void OnRewardedLoadFailed();
  void OnInterstitialLoadFailed();
  void OnInterstitialHidden();
  void OnRewardedHidden();
  void OnInterstitialDisplayFailed();
  void OnRewardedDisplayFailed();
  void OnRewardedReceived() { lastRewardedReceived_ = true; }
  void OnFirstBannerLoaded(const AdEventArgs& args);
  void OnInterstitialRevenuePaid(const AdInfo& info) { OnRevenuePaid("interstitial", info); }
  void OnRewardedRevenuePaid(const AdInfo& info) { OnRevenuePaid("rewarded", info); }
  void OnBannerRevenuePaid(const AdInfo& info);
  void OnInterstitialClicked();
  void OnRewardedClicked();
  void OnBannerClicked();

 protected:
  void OnDestroy() override;

 private:
  void SetupCallbacks();
  void ProcessConfiguration();
  void LoadRewardedInternal();
  void LoadInterstitialInternal();
  void OnRevenuePaid(const std::string& placement, const AdInfo& info);
  void OnClicked(const std::string& placement);
  void SetEmergencyButtonVisible(bool visible);
  void UnsubscribeAll();
  static void ResetAudioDevice();
  kelvo::Routine CoWaitAd();
  void LoadBannerInternal();
  IAdMediation& Sdk();
  static float BackOff(int failCount);

  SystemService* systemService_ = nullptr;
  std::shared_ptr<Analytics> analytics_;
  std::shared_ptr<const AdKeys> adKeys_;
  std::shared_ptr<IAdMediation> sdk_;
  std::vector<IAdMediation::SubscriptionId> subscriptions_;
  IAdMediation::SubscriptionId firstBannerLoaded_ = 0;

  bool playing_ = false;
  bool lastAdShown_ = false;
  bool lastRewardedReceived_ = false;
  bool isInChina_ = false;
  bool ready_ = false;
  int interstitialLoadFailCount_ = 0;
  int rewardedLoadFailCount_ = 0;
  float interstitialLoadTimer_ = kIdle;
  float rewardedLoadTimer_ = kIdle;
  float loadStateCheckTimer_ = 0.f;
  bool bannerDisableRequested_ = false;
  /// The banner unit is known but not made yet (waiting for a connection).
  bool bannerPending_ = false;
  bool currentBannerClicked_ = false;
  bool currentFullScreenAdClicked_ = false;
};

}  // namespace Orvik::HyperCasual

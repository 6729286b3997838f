// SystemService: the game-facing ad operations, the store review in place of one interstitial
// and the sound fade around every full-screen ad.

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/TextFormat.h"
#include "framework/hypercasual/ads/AdService.h"
#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/device/NoConnectionWindow.h"
#include "framework/hypercasual/device/StoreReview.h"
#include "framework/hypercasual/sound/SoundManager.h"

namespace Orvik::HyperCasual {
namespace {

// Forwards ad queries and commands to the ad service when one is set, and wraps the two
// full-screen shows in a sound fade: the effects stop and the volume drops before the ad, then the
// audio device is reset and the earlier volume returns. Both shows are routines that check a
// reference to the service after every wait, since it may be destroyed meanwhile. An interstitial
// must first pass the connection window, the store review and the interval timer, in that order.
constexpr float kFadeSeconds = 0.5f;

SoundManager* SoundOf(const kelvo::Ref<SoundManager>& field) {
  if (SoundManager* sm = field.Get())
    return sm;
  return SoundManager::Instance();
}

// Stops the effects and fades the master volume to silence; returns the volume to restore.
float FadeOut(SoundManager* sm) {
  if (!sm)
    return 0.f;
  sm->StopAllSe();
  // Read before the fade begins, so that FadeBack() gets the volume from before the ad and not the
  // silent one.
  const float volume = sm->MasterVolume();
  sm->FadeMasterVolume(sm->SilenceThresholdDb(), kFadeSeconds);
  return volume;
}

void FadeBack(SoundManager* sm, float volume) {
  if (!sm)
    return;
  sm->ResetAudioDevice();
  sm->FadeMasterVolume(volume, kFadeSeconds);
}

}  // namespace

bool SystemService::RewardedReady() const {
  return adService && adService->RewardedReady();
}
bool SystemService::InterstitialReady() const {
  return adService && adService->InterstitialReady();
}
bool SystemService::AdPlaying() const {
  return adService && adService->Playing();
}
bool SystemService::LastRewardedReceived() const {
  return adService && adService->LastRewardedReceived();
}
void SystemService::LoadRewarded() {
  if (AdService* ads = adService.Get())
    ads->LoadRewarded();
}
void SystemService::HideBanner() {
  if (AdService* ads = adService.Get())
    ads->HideBanner();
}
void SystemService::ShowMediationDebugger() {
  if (AdService* ads = adService.Get())
    ads->ShowMediationDebugger();
}
void SystemService::ShowCreativeDebugger() {
  if (AdService* ads = adService.Get())
    ads->ShowCreativeDebugger();
}

kelvo::Routine SystemService::CoTryShowInterstitial(float interval, std::string placement) {
  const kelvo::Ref<SystemService> self(this);
  // Cleared first, so every early return below counts as not shown.
  lastInterstitialShown_ = false;
  if (NoConnectionWindow* window = noConnectionWindow_.Get()) {
    co_await window->CoTryShow();
    if (!self)
      co_return;
  }
  // The review uses up this call: no ad follows, and interstitialTimer_ is left alone, so the next
  // call may show one at once.
  if (saveData_ && !saveData_->reviewRequested &&
      saveData_->totalPlayTime >= static_cast<double>(reviewRequestTimeInSeconds)) {
    kelvo::Log::Info("StoreReview: " + text::Double(saveData_->totalPlayTime) +
                     " >= " + std::to_string(reviewRequestTimeInSeconds));
    co_await StoreReview::CoRequestReview();
    if (!self)
      co_return;
    if (analytics_)
      analytics_->AddEvent("ov_store_review");
    // Marked only after the review routine has ended, so quitting during it leaves the request
    // open for the next run.
    saveData_->reviewRequested = true;
    Save();
    co_return;
  }
  if (interstitialTimer_ < interval)
    co_return;
  AdService* ads = adService.Get();
  if (!ads)
    co_return;
  const float volume = FadeOut(SoundOf(soundManager));
  co_await ads->CoShowInterstitial(std::move(placement));
  if (!self)
    co_return;
  // The manager is looked up again, as the one faded out may have gone during the ad.
  FadeBack(SoundOf(soundManager), volume);
  // A show that failed keeps the timer's value, so the next call can try again without waiting out
  // the interval.
  if (adService && adService->LastAdShown()) {
    interstitialTimer_ = 0.f;
    lastInterstitialShown_ = true;
  }
}

kelvo::Routine SystemService::CoShowRewarded(std::string placement) {
  const kelvo::Ref<SystemService> self(this);
  AdService* ads = adService.Get();
  if (!ads)
    co_return;
  const float volume = FadeOut(SoundOf(soundManager));
  co_await ads->CoShowRewarded(std::move(placement));
  if (!self)
    co_return;
  FadeBack(SoundOf(soundManager), volume);
}

}  // namespace Orvik::HyperCasual

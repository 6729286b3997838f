/*
 * Null implementations of the outside service interfaces, handed out as one set so that callers
 * can use a service without first testing whether it exists. Commands do nothing, queries give
 * fixed answers, and review operations come back already finished, so code that polls them ends at
 * once. The classes are private to this unit and are reached only through their interfaces.
 */
#include "framework/hypercasual/device/AbsentServices.h"

namespace Orvik::HyperCasual {

namespace {

class AbsentAds final : public IAdMediation {
 public:
  void Initialize() override {}
  bool IsInitialized() const override { return false; }
  std::optional<std::string> CountryCode() const override { return std::nullopt; }
  // The handler is dropped, but ids still count up from 1, so each subscription gets its own.
  SubscriptionId Subscribe(AdFormat, AdEvent, Handler) override { return ++lastId_; }
  void Unsubscribe(SubscriptionId) override {}
  void CreateBanner(const std::string&) override {}
  void SetBannerBackgroundColor(const std::string&, kelvo::Color) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void LoadInterstitial(const std::string&) override {}
  void LoadRewarded(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) const override { return false; }
  bool IsRewardedReady(const std::string&) const override { return false; }
  void ShowInterstitial(const std::string&, const std::string&) override {}
  void ShowRewarded(const std::string&, const std::string&) override {}
  void ShowMediationDebugger() override {}
  void ShowCreativeDebugger() override {}

 private:
  SubscriptionId lastId_ = 0;
};

class AbsentAnalytics final : public IAnalyticsBackend {
 public:
  // Answers before it returns, so the completion runs inside the caller's own call and must not
  // count on a later frame.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) override {
    // Calling an empty std::function would throw std::bad_function_call.
    if (completion)
      completion(DependencyStatus::UnavailableMissing);
  }
  void LogEvent(const std::string&) override {}
  void LogEvent(const std::string&, const std::vector<std::optional<BackendParameter>>&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
};

class AbsentCrashReporter final : public ICrashReporter {
 public:
  void LogException(const std::string&) override {}
};

class AbsentAttribution final : public IAttributionSdk {
 public:
  void InitSdk(const AttributionConfig&) override {}
  void TrackEvent(const AttributionEvent&) override {}
  void TrackAdRevenue(const AdRevenueRecord&) override {}
  // Unlike the analytics check, this drops its callback, so a caller that waits for the answer
  // would wait forever.
  void GetAttribution(std::function<void(const AttributionRecord&)>) override {}
  void EndFirstSessionDelay() override {}
};

class UnavailableReview final : public IReviewOperation {
 public:
  // Finished from the start: a loop polling IsDone leaves without waiting a frame, and Error then
  // tells it that no flow ran.
  bool IsDone() const override { return true; }
  ReviewErrorCode Error() const override { return ReviewErrorCode::ErrorApiNotAvailable; }
};

class AbsentReview final : public IReviewSdk {
 public:
  std::shared_ptr<IReviewOperation> RequestReviewFlow() override {
    return std::make_shared<UnavailableReview>();
  }
  std::shared_ptr<IReviewOperation> LaunchReviewFlow(
      const std::shared_ptr<IReviewOperation>&) override {
    return std::make_shared<UnavailableReview>();
  }
};

class AbsentDevice final : public IDevice {
 public:
  RuntimePlatform Platform() const override { return RuntimePlatform::Desktop; }
  // With a connection reported, NoConnectionWindow::TryShow returns false and its offline time
  // stays at zero.
  bool IsInternetReachable() const override { return true; }
  SystemLanguage Language() const override { return SystemLanguage::English; }
  std::shared_ptr<IVibratorService> VibratorService() override { return nullptr; }
  void HandheldVibrate() override {}
};

}  // namespace

// Fills every member, which OutsideServices relies on: its accessors dereference the pointers
// without a check. A service added to the set needs an entry here too.
OutsideServiceSet AbsentServices() {
  OutsideServiceSet set;
  set.ads = std::make_shared<AbsentAds>();
  set.analytics = std::make_shared<AbsentAnalytics>();
  set.crashReporter = std::make_shared<AbsentCrashReporter>();
  set.attribution = std::make_shared<AbsentAttribution>();
  set.review = std::make_shared<AbsentReview>();
  set.device = std::make_shared<AbsentDevice>();
  return set;
}

}  // namespace Orvik::HyperCasual

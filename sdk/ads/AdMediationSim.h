#pragma once
// Stand-in of the ad mediation SDK: initialisation after a delay, interstitial, rewarded and banner
// units whose loads take time and fail at a seeded rate, shows with revenue, click, reward and
// hidden events. Everything happens in Tick, on the main thread. Headless a full-screen ad ends
// on a timer; in the window the overlay's close button ends it (Close). A configured share of
// ads never reports "hidden".

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/hypercasual/ads/IAdMediation.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Ref.h"
#include "sdk/SdkConfig.h"

namespace sdk {

class AdOverlay;

class AdMediationSim final : public Orvik::HyperCasual::IAdMediation,
                             public Orvik::HyperCasual::IFrameTicked {
 public:
  using AdFormat = Orvik::HyperCasual::AdFormat;
  using AdEvent = Orvik::HyperCasual::AdEvent;
  using AdInfo = Orvik::HyperCasual::AdInfo;
  using AdEventArgs = Orvik::HyperCasual::AdEventArgs;

  enum class UnitState { Idle, Loading, Ready, Showing, Failed };

  struct Unit {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    UnitState state = UnitState::Idle;
    float loadRemaining = 0.f;
    int loads = 0;
    int failures = 0;
    bool bannerVisible = false;
  };

  /// The full-screen ad on screen.
  struct FullScreenAd {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string placement;
    AdInfo info;
    /// Seconds shown so far; the countdown is duration - elapsed.
    float elapsed = 0.f;
    float duration = 0.f;
    bool sendsHidden = true;
    bool clickedOnce = false;
  };

  explicit AdMediationSim(SdkConfig::Ads config, int seed = 1, bool headless = true);
  ~AdMediationSim() override;
  AdMediationSim(const AdMediationSim&) = delete;
  AdMediationSim& operator=(const AdMediationSim&) = delete;

  // IAdMediation
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  std::optional<std::string> CountryCode() const override;
  SubscriptionId Subscribe(AdFormat format, AdEvent event, Handler handler) override;
  void Unsubscribe(SubscriptionId id) override;
  void CreateBanner(const std::string& adUnitId) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, kelvo::Color color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void LoadInterstitial(const std::string& adUnitId) override {
    Load(adUnitId, AdFormat::Interstitial);
  }
  void LoadRewarded(const std::string& adUnitId) override { Load(adUnitId, AdFormat::Rewarded); }
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  bool IsRewardedReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
  void ShowRewarded(const std::string& adUnitId, const std::string& placement) override;
  void ShowMediationDebugger() override { debugger_ = Debugger::Mediation; }
  void ShowCreativeDebugger() override { debugger_ = Debugger::Creative; }

  // IFrameTicked
  void Tick(float unscaledDelta) override;

  /// The overlay's close button (or the end of a headless ad): rewards and hides.
  void Close();
  /// A tap on the ad's click area: reports "clicked" (the SDK reports every tap).
  void Click();
  /// A tap on the banner.
  void ClickBanner();
  /// A banner refresh, a new banner ad: "loaded", and "revenue paid" while shown; false (nothing
  /// sent) when the device is offline or there is no banner.
  bool RefreshBanner();
  /// How the SDK learns whether the device is online (default: always).
  void SetReachability(std::function<bool()> online) { online_ = std::move(online); }

  const std::optional<FullScreenAd>& Showing() const { return showing_; }
  const Unit* FindUnit(const std::string& adUnitId) const;
  const std::map<std::string, Unit>& Units() const { return units_; }
  bool BannerVisible() const;
  const std::string& BannerUnit() const { return bannerUnit_; }
  kelvo::Color BannerColor() const { return bannerColor_; }
  enum class Debugger { None, Mediation, Creative };
  Debugger OpenDebugger() const { return debugger_; }
  void CloseDebugger() { debugger_ = Debugger::None; }
  SdkConfig::Ads& Config() { return config_; }
  /// The overlay drawing this stand-in, or nullptr before anything was shown.
  AdOverlay* View() const;
  /// Next load of any unit fails (tests); counts down.
  void ForceLoadFailures(int count) { forcedFailures_ = count; }

  static const char* FormatLabel(AdFormat format);

 private:
  void Load(const std::string& adUnitId, AdFormat format);
  void Show(const std::string& adUnitId, AdFormat format, const std::string& placement);
  void Emit(AdFormat format, AdEvent event, const AdEventArgs& args);
  AdInfo MakeInfo(const std::string& adUnitId, AdFormat format, const std::string& placement);
  void FillInfo(AdInfo& info, const std::string& adUnitId, AdFormat format,
                const std::string& placement);
  /// The banner's event arguments with a new impression, in bannerArgs_.
  const AdEventArgs& BannerArgs();
  bool Chance(float rate);
  Unit& UnitFor(const std::string& adUnitId, AdFormat format);

  struct Subscription {
    SubscriptionId id;
    AdFormat format;
    AdEvent event;
    Handler handler;
  };

  SdkConfig::Ads config_;
  bool headless_;
  std::function<bool()> online_;
  std::mt19937 random_;
  bool initializing_ = false;
  bool initialized_ = false;
  float initRemaining_ = 0.f;
  std::vector<Subscription> subscriptions_;
  AdEventArgs bannerArgs_;
  SubscriptionId nextId_ = 1;
  std::map<std::string, Unit> units_;
  std::optional<FullScreenAd> showing_;
  std::string bannerUnit_;
  kelvo::Color bannerColor_{0, 0, 0, 0};
  float bannerLoadRemaining_ = -1.f;
  float bannerRefreshTimer_ = 0.f;
  Debugger debugger_ = Debugger::None;
  int forcedFailures_ = 0;
  /// Drawn in the current engine once something is to be seen.
  kelvo::Ref<AdOverlay> view_;
  void UpdateView();
  bool pendingImpression_ = false;
};

}  // namespace sdk

#pragma once
// The ad mediation SDK as the framework sees it. Events are delivered on the main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kelvo/core/Math.h"

namespace Orvik::HyperCasual {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };

enum class AdEvent {
  Loaded = 0,
  LoadFailed = 1,
  DisplayFailed = 2,
  Hidden = 3,
  RevenuePaid = 4,
  Clicked = 5,
  RewardReceived = 6,
};

/// What the SDK tells about one ad impression.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName;
  std::string placement;
  std::string adFormat;
  /// US dollars; 0 or less when the network did not report a price.
  double revenue = 0.0;
};

/// One event: the ad unit it concerns, the impression, and an error for failures.
struct AdEventArgs {
  std::string adUnitId;
  AdInfo info;
  int errorCode = 0;
  std::string errorMessage;
};

class IAdMediation {
 public:
  using Handler = std::function<void(const AdEventArgs&)>;
  using SubscriptionId = std::uint64_t;

  virtual ~IAdMediation() = default;

  /// Starts initialisation (no ad unit list); IsInitialized turns true later.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  /// The configuration's country code once initialised, absent before or when unknown.
  virtual std::optional<std::string> CountryCode() const = 0;

  /// Subscribes to one event of one format; the id unsubscribes it (also from inside the handler).
  virtual SubscriptionId Subscribe(AdFormat format, AdEvent event, Handler handler) = 0;
  virtual void Unsubscribe(SubscriptionId id) = 0;

  /// Creates the banner of `adUnitId` at the bottom centre of the screen; it starts loading.
  virtual void CreateBanner(const std::string& adUnitId) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, kelvo::Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual void LoadRewarded(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
  /// Shows a loaded ad with a placement name (no custom data).
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;
  virtual void ShowRewarded(const std::string& adUnitId, const std::string& placement) = 0;

  virtual void ShowMediationDebugger() = 0;
  virtual void ShowCreativeDebugger() = 0;
};

}  // namespace Orvik::HyperCasual

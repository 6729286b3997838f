#pragma once
// The game's ad unit ids and attribution tokens. They are build settings: the values below are
// the shipped configuration, kept as data in one table rather than spread through code.

#include <optional>
#include <string>

#include "framework/hypercasual/ads/AdKeys.h"

namespace Pellora {

class AdKeysPellora : public Orvik::HyperCasual::AdKeys {
 public:
  /// The name the key set is registered under.
  static constexpr const char* kRegisteredName = "AdKeysPellora";

  std::optional<std::string> MaxInterstitialAdUnitId() const override;
  std::optional<std::string> MaxRewardedAdUnitId() const override;
  std::optional<std::string> MaxBannerAdUnitId() const override;
  std::optional<std::string> AdjustAppToken() const override;
  std::optional<std::string> AdjustEngagementEventToken() const override;
  std::optional<std::string> AdjustLevelEndEventToken() const override;
  std::optional<std::string> AdjustLevelLoopEventToken() const override;
  std::optional<std::string> AdjustSessionStartEventToken() const override;
  // The level-start and purchase tokens and the app id stay absent (not configured).

  /// Makes this the program's key set (AdKeys::Register<AdKeysPellora>("AdKeysPellora")).
  static void Register();
};

}  // namespace Pellora

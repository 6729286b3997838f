#pragma once
// Ad unit ids and attribution tokens. The base class has none (every key absent); the game
// registers its subclass before the system service starts, and Instantiate makes that one.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Orvik::HyperCasual {

class AdKeys {
 public:
  using Factory = std::function<std::unique_ptr<AdKeys>()>;

  virtual ~AdKeys() = default;

  virtual std::optional<std::string> MaxInterstitialAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> MaxRewardedAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> MaxBannerAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> AdjustAppToken() const { return std::nullopt; }
  virtual std::optional<std::string> AdjustEngagementEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AdjustLevelEndEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AdjustLevelLoopEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AdjustLevelStartEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AdjustPurchaseEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AdjustSessionStartEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> FbAppId() const { return std::nullopt; }

  /// The registered subclass, or the base class (with a warning) when none is registered.
  static std::shared_ptr<AdKeys> Instantiate();
  /// Registers the program's one key set; a later registration replaces an earlier one.
  static void Register(Factory factory, std::string name);
  template <class T>
  static void Register(std::string name) {
    Register([] { return std::unique_ptr<AdKeys>(std::make_unique<T>()); }, std::move(name));
  }
  /// Removes the registration (tests).
  static void ClearRegistration();
  /// Name given at registration, empty when none.
  static std::string RegisteredName();
};

/// True when `value` holds a non-empty string.
inline bool HasText(const std::optional<std::string>& value) {
  return value && !value->empty();
}

}  // namespace Orvik::HyperCasual

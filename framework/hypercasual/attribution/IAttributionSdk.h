#pragma once
// The attribution SDK as the framework sees it.

#include <functional>
#include <optional>
#include <string>

namespace Orvik::HyperCasual {

/// The SDK's attribution record; empty strings where the SDK has nothing.
struct AttributionRecord {
  std::string trackerToken;
  std::string trackerName;
  std::string network;
  std::string campaign;
  std::string adgroup;
  std::string creative;
  std::string clickLabel;
  std::string costType;
  std::optional<double> costAmount;
  std::string costCurrency;
  /// The install referrer text (JSON, possibly with JSON nested in string values).
  std::string fbInstallReferrer;
};

enum class AttributionEnvironment { Sandbox = 0, Production = 1 };

struct AttributionConfig {
  std::optional<std::string> appToken;
  AttributionEnvironment environment = AttributionEnvironment::Production;
  bool costDataInAttribution = false;
  bool firstSessionDelay = false;
  /// Seconds to wait for the user's tracking consent.
  int trackingConsentWaitingInterval = 0;
  /// Called with every attribution the SDK reports, on any thread.
  std::function<void(const AttributionRecord&)> attributionChanged;
  std::optional<std::string> fbAppId;
};

/// A tracked event: a token (may be absent or empty), optionally with revenue.
struct AttributionEvent {
  std::optional<std::string> token;
  std::optional<double> revenue;
  std::string currency;
};

struct AdRevenueRecord {
  std::string source;
  double revenue = 0.0;
  std::string currency;
  std::string network;
  std::string adUnit;
  std::string placement;
};

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  virtual void InitSdk(const AttributionConfig& config) = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
  /// Asks for the current attribution; `callback` runs on any thread, once, when there is one.
  virtual void GetAttribution(std::function<void(const AttributionRecord&)> callback) = 0;
  virtual void EndFirstSessionDelay() = 0;
};

}  // namespace Orvik::HyperCasual

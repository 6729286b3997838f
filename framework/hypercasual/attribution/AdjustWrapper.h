#pragma once
// Starts the attribution SDK with the game's app token, forwards ad revenue, purchases and named
// events to it, and converts every attribution it reports into an AttributionInfo queued in
// AttributionList (filled from any thread, emptied on the main thread).

#include <memory>
#include <optional>
#include <string>

#include "framework/hypercasual/ads/AdKeys.h"
#include "framework/hypercasual/attribution/AttributionQueue.h"
#include "framework/hypercasual/attribution/IAttributionSdk.h"
#include "kelvo/core/Component.h"

namespace Orvik::HyperCasual {

class Analytics;

class AdjustWrapper : public kelvo::Component {
  KELVO_COMPONENT(AdjustWrapper, kelvo::Component)

  AdjustWrapper();
  AdjustWrapper(const AdjustWrapper& other);

  /// Registers the type and its authored fields for prefabs.
  static void RegisterType();

  /// Referrer text for the test hooks; `testJson` is used when empty.
  std::string debugJson;
  /// A built-in sample referrer with placeholder values.
  std::string testJson;

  /// Starts the SDK (config, init, session-start event). Uses the current engine's SDK unless
  /// SetSdk gave one.
  void ManualStart();
  /// Requests the current attribution and ends the first-session delay.
  void OnMaxSdkInitialized();
  void SendPurchaseEvent(double revenue, const std::string& currencyCode);
  void SendMaxRevenueEvent(double revenue, const std::string& networkName,
                           const std::string& adUnitId, const std::string& placement);
  void OnUpdateEngagement();
  void OnLevelStart();
  void OnLevelEnd(bool justLooped);
  /// Tracks an event with `token`; nothing when absent or empty.
  void SendEvent(const std::optional<std::string>& token);
  void SendEvent(const AttributionEvent& ev);
  /// The SDK's attribution callback; any thread. Touches only the new record and the queue.
  void OnAttributionChanged(const AttributionRecord& attribution);
  /// Thread-safe queue of converted attributions.
  AttributionQueue& AttributionList() { return *attributionList_; }
  /// Takes at most one attribution and queues it as "ov_attribution"; true when one was taken.
  [[nodiscard]] bool TryReportOneAttribution(Analytics& analytics);

  void TestConvert();
  void TestOnAttributionChanged();

  /// Replaces the SDK (tests); before ManualStart.
  void SetSdk(std::shared_ptr<IAttributionSdk> sdk) { sdk_ = std::move(sdk); }
  bool Started() const { return started_; }
  const std::shared_ptr<AdKeys>& Keys() const { return adKeys_; }

  /// The attribution-changed logic on a given queue (the callback the SDK holds).
  static void ConvertAndQueue(const AttributionRecord& attribution, AttributionQueue& queue);

 private:
  AdRevenueRecord revenueRecord_;
  IAttributionSdk* Sdk();
  const std::string& TestReferrer() const { return debugJson.empty() ? testJson : debugJson; }

  std::shared_ptr<AttributionQueue> attributionList_;
  std::shared_ptr<AdKeys> adKeys_;
  std::shared_ptr<IAttributionSdk> sdk_;
  bool started_ = false;
};

}  // namespace Orvik::HyperCasual

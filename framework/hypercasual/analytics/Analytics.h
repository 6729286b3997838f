#pragma once
// The analytics event queue: holds every event until the backend wrapper exists and has finished
// initialising, then hands each to it in order (or drops it when the backend is unusable). Revenue
// and purchases are also forwarded to the attribution wrapper. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/hypercasual/analytics/AnalyticsRecords.h"
#include "framework/hypercasual/analytics/IFirebaseWrapper.h"
#include "kelvo/core/Ref.h"

namespace Orvik::HyperCasual {

class AdjustWrapper;

class Analytics {
 public:
  /// `adjust` receives revenue and purchases; may be empty (nothing forwarded).
  explicit Analytics(kelvo::Ref<AdjustWrapper> adjust);

  /// Stores the backend wrapper; shared with whoever made it.
  void SetFirebase(std::shared_ptr<IFirebaseWrapper> firebase);
  /// Once a frame.
  void ManualUpdate() { TrySend(); }

  void AddEvent(EventType eventType, std::vector<Param> parameters = {});
  void AddEvent(const std::string& customEventName, std::vector<Param> parameters = {});
  /// Queues an event (the custom name kept only for Custom), then tries to send.
  void AddEvent(EventType eventType, const std::string& customEventName,
                std::vector<Param> parameters);
  /// "ov_error" with "arg" = message.
  void AddErrorEvent(const std::string& message);
  /// "ov_revenue", then the ad-impression event, then one attribution ad revenue record.
  void AddRevenueEvent(const std::string& userPlacement, double revenue,
                       const std::string& networkName, const std::string& adUnitId,
                       const std::string& maxPlacement, const std::string& adFormat);
  /// "ov_purchase", then the attribution purchase event.
  void AddPurchaseEvent(const Item& item);
  /// Makes `pairs` the pending user property (replacing a pending one), then tries to send.
  void SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs);

  /// Events waiting to be sent.
  std::size_t QueuedCount() const { return tail_ - head_; }
  /// At quit: writes the events still waiting (the backend not ready yet) to `path` (JSON), to
  /// be sent after the next start; with none waiting, removes the file.
  void KeepQueue(const std::string& path) const;
  /// At start: queues the events a previous run kept in `path` ahead of the rest and removes
  /// the file. A damaged file is logged and removed.
  void RestoreQueue(const std::string& path);
  bool UserPropertySent() const { return userPropertySent_; }

 private:
  void TrySend();
  /// The next free slot at the end of the queue, set to an event of `type` (`customName` kept
  /// only for Custom); its parameters are the caller's to fill.
  Event& Push(EventType type, std::string_view customName);

  // The queue is [head_, tail_) of `slots_`; slots past tail_ are kept for reuse, so that an
  // event of a shape seen before queues and sends without allocating.
  std::vector<Event> slots_;
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  Event sending_{EventType::Custom, {}};
  bool inSend_ = false;
  std::optional<UserProperty> userProperty_;
  bool userPropertySent_ = false;
  kelvo::Ref<AdjustWrapper> adjust_;
  std::shared_ptr<IFirebaseWrapper> firebase_;
};

}  // namespace Orvik::HyperCasual

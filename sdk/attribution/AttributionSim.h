#pragma once
// Stand-in of the attribution SDK: keeps the configuration, honours the first-session delay,
// appends tracked events and ad revenue records to attribution.jsonl, and, once the first session
// has started and the attribution delay has passed (counted in frames on the main thread),
// delivers the configured attribution record from a worker thread, which the caller joins before
// going on (so the record reaches the main thread on a determined frame): to the
// attribution-changed callback, and to every pending GetAttribution request.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/hypercasual/attribution/IAttributionSdk.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "sdk/RecentLines.h"
#include "sdk/RecentRecords.h"
#include "sdk/SdkConfig.h"
#include "sdk/analytics/JsonLineFile.h"

namespace sdk {

class AttributionSim final : public Orvik::HyperCasual::IAttributionSdk,
                             public Orvik::HyperCasual::IFrameTicked {
 public:
  using AttributionRecord = Orvik::HyperCasual::AttributionRecord;
  using Callback = std::function<void(const AttributionRecord&)>;

  AttributionSim(SdkConfig::Attribution config, const std::string& dataFolder);
  ~AttributionSim() override;

  void InitSdk(const Orvik::HyperCasual::AttributionConfig& config) override;
  void TrackEvent(const Orvik::HyperCasual::AttributionEvent& event) override;
  void TrackAdRevenue(const Orvik::HyperCasual::AdRevenueRecord& record) override;
  void GetAttribution(Callback callback) override;
  void EndFirstSessionDelay() override;
  void Tick(float unscaledDelta) override;

  /// Delivers `record` `times` times to the attribution-changed callback, each from its own
  /// worker thread, at once (an attribution change, or several in one frame; tests).
  void SimulateAttributionChanged(const AttributionRecord& record, int times = 1);
  /// Joins the threads of SimulateAttributionChanged (tests).
  void WaitIdle();

  bool Initialized() const;
  bool SessionStarted() const;
  std::optional<Orvik::HyperCasual::AttributionConfig> Config() const;
  std::vector<Orvik::HyperCasual::AttributionEvent> TrackedEvents() const;
  /// The most recent ad revenue records, oldest first, read back from their lines.
  std::vector<Orvik::HyperCasual::AdRevenueRecord> AdRevenues() const;
  /// Appends to `out` the JSON line of an ad revenue record.
  static void AppendAdRevenueLine(std::string& out,
                                  const Orvik::HyperCasual::AdRevenueRecord& revenue);
  /// The record the configuration describes.
  AttributionRecord ConfiguredRecord() const;

 private:
  void Deliver(std::vector<Callback> callbacks, AttributionRecord record);

  SdkConfig::Attribution settings_;
  JsonLineFile file_;
  mutable std::mutex mutex_;
  std::optional<Orvik::HyperCasual::AttributionConfig> config_;
  bool sessionStarted_ = false;
  float untilAttribution_ = -1.f;
  std::optional<AttributionRecord> attribution_;
  std::vector<Callback> pendingRequests_;
  RecentRecords<Orvik::HyperCasual::AttributionEvent> events_;
  RecentLines revenues_;
  std::string line_;  // TrackAdRevenue's, storage kept between records
  std::vector<std::thread> threads_;
};

}  // namespace sdk

#pragma once
// Stand-in of the analytics backend: the dependency check takes its delay on the frame clock
// (Tick), then reports the configured status from a worker thread, which the main thread joins
// in that tick, so the report reaches the main-thread hand-off on a determined frame; every event
// (name and typed parameters) and user property is appended as one JSON line to analytics.jsonl.
// The most recent events (their lines, see RecentLines) and user properties (see RecentRecords)
// are also kept in memory, so a long run's memory stays flat. An event is written without
// allocating once events of its shape have been seen (a banner refresh while the player idles).

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/hypercasual/analytics/IAnalyticsBackend.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "sdk/RecentLines.h"
#include "sdk/RecentRecords.h"
#include "sdk/SdkConfig.h"
#include "sdk/analytics/JsonLineFile.h"

namespace sdk {

class AnalyticsBackendSim final : public Orvik::HyperCasual::IAnalyticsBackend,
                                  public Orvik::HyperCasual::IFrameTicked {
 public:
  using Parameters = std::vector<std::optional<Orvik::HyperCasual::BackendParameter>>;

  struct LoggedEvent {
    std::string name;
    Parameters parameters;
  };

  /// Writes to `<dataFolder>/analytics.jsonl` (no file when `dataFolder` is empty).
  AnalyticsBackendSim(SdkConfig::Analytics config, const std::string& dataFolder);
  ~AnalyticsBackendSim() override;

  void CheckAndFixDependenciesAsync(
      std::function<void(Orvik::HyperCasual::DependencyStatus)> completion) override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const Parameters& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  /// Counts down the checks in progress; those due report now.
  void Tick(float unscaledDelta) override;

  /// The most recent events, oldest first, read back from their lines (so a parameter reads
  /// as written: invalid UTF-8 replaced, a NaN or infinity as NaN).
  std::vector<LoggedEvent> Events() const;
  /// The most recent user properties set, oldest first.
  std::vector<std::pair<std::string, std::string>> UserProperties() const;
  /// Reports every check in progress at once, whatever its delay left (tests).
  void WaitIdle();
  /// The status name read from the configuration (UnavailableOther, with a warning, if unknown).
  static Orvik::HyperCasual::DependencyStatus ParseStatus(const std::string& name);
  /// The JSON line of an event.
  static nlohmann::ordered_json EventRecord(const std::string& name, const Parameters& parameters);
  /// Appends to `out` the line of EventRecord(name, parameters), without building the record.
  static void AppendEventLine(std::string& out, std::string_view name,
                              const Parameters& parameters);
  const JsonLineFile& File() const { return file_; }

 private:
  SdkConfig::Analytics config_;
  JsonLineFile file_;
  mutable std::mutex mutex_;
  RecentLines events_;
  std::string line_;  // LogEvent's, storage kept between events
  RecentRecords<std::pair<std::string, std::string>> userProperties_;
  struct Check {
    float remaining;
    std::function<void(Orvik::HyperCasual::DependencyStatus)> completion;
  };
  /// Reports `checks` from one worker thread, in order, and joins it.
  void Report(std::vector<Check> checks);

  std::vector<Check> checks_;  // main thread
};

}  // namespace sdk

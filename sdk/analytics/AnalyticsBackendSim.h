#pragma once
// Stand-in of the analytics backend: the dependency check runs on a worker thread and reports
// the configured status; every event (name and typed parameters) and user property is appended
// as one JSON line to analytics.jsonl and kept in memory.

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "framework/hypercasual/analytics/IAnalyticsBackend.h"
#include "sdk/SdkConfig.h"
#include "sdk/analytics/JsonLineFile.h"

namespace sdk {

class AnalyticsBackendSim final : public Orvik::HyperCasual::IAnalyticsBackend {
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

  std::vector<LoggedEvent> Events() const;
  std::vector<std::pair<std::string, std::string>> UserProperties() const;
  /// Joins the dependency-check workers (tests).
  void WaitIdle();
  /// The status name read from the configuration (UnavailableOther, with a warning, if unknown).
  static Orvik::HyperCasual::DependencyStatus ParseStatus(const std::string& name);
  /// The JSON line of an event.
  static nlohmann::ordered_json EventRecord(const std::string& name, const Parameters& parameters);
  const JsonLineFile& File() const { return file_; }

 private:
  SdkConfig::Analytics config_;
  JsonLineFile file_;
  mutable std::mutex mutex_;
  std::vector<LoggedEvent> events_;
  std::vector<std::pair<std::string, std::string>> userProperties_;
  std::vector<std::thread> workers_;
};

}  // namespace sdk

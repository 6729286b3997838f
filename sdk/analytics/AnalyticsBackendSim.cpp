#include "sdk/analytics/AnalyticsBackendSim.h"

#include <chrono>

#include "kelvo/core/Log.h"

namespace sdk {

using Orvik::HyperCasual::DependencyStatus;

AnalyticsBackendSim::AnalyticsBackendSim(SdkConfig::Analytics config, const std::string& dataFolder)
    : config_(std::move(config)),
      file_(dataFolder.empty() ? std::string() : dataFolder + "/analytics.jsonl") {}

AnalyticsBackendSim::~AnalyticsBackendSim() {
  WaitIdle();
}

DependencyStatus AnalyticsBackendSim::ParseStatus(const std::string& name) {
  for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
    const auto status = static_cast<DependencyStatus>(i);
    if (name == Orvik::HyperCasual::ToString(status))
      return status;
  }
  kelvo::Log::Warning("sdk: unknown dependency status \"" + name + "\"; using UnavailableOther");
  return DependencyStatus::UnavailableOther;
}

void AnalyticsBackendSim::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> completion) {
  const DependencyStatus status = ParseStatus(config_.dependencyStatus);
  const auto delay = std::chrono::duration<float>(config_.dependencyDelay);
  std::lock_guard lock(mutex_);
  workers_.emplace_back([completion = std::move(completion), status, delay] {
    if (delay.count() > 0.f)
      std::this_thread::sleep_for(delay);
    if (completion)
      completion(status);
  });
}

nlohmann::ordered_json AnalyticsBackendSim::EventRecord(const std::string& name,
                                                        const Parameters& parameters) {
  nlohmann::ordered_json record;
  record["kind"] = "event";
  record["name"] = name;
  auto params = nlohmann::ordered_json::array();
  for (const auto& p : parameters) {
    if (!p) {
      params.push_back(nullptr);
      continue;
    }
    nlohmann::ordered_json entry;
    entry["name"] = p->name;
    if (const auto* s = std::get_if<std::string>(&p->value)) {
      entry["type"] = "string";
      entry["value"] = *s;
    } else if (const auto* d = std::get_if<double>(&p->value)) {
      entry["type"] = "double";
      entry["value"] = *d;
    } else {
      entry["type"] = "long";
      entry["value"] = std::get<std::int64_t>(p->value);
    }
    params.push_back(std::move(entry));
  }
  record["params"] = std::move(params);
  return record;
}

void AnalyticsBackendSim::LogEvent(const std::string& name) {
  LogEvent(name, {});
}

void AnalyticsBackendSim::LogEvent(const std::string& name, const Parameters& parameters) {
  file_.Append(EventRecord(name, parameters));
  std::lock_guard lock(mutex_);
  events_.push_back({name, parameters});
}

void AnalyticsBackendSim::SetUserProperty(const std::string& name, const std::string& value) {
  nlohmann::ordered_json record;
  record["kind"] = "user_property";
  record["name"] = name;
  record["value"] = value;
  file_.Append(record);
  std::lock_guard lock(mutex_);
  userProperties_.emplace_back(name, value);
}

std::vector<AnalyticsBackendSim::LoggedEvent> AnalyticsBackendSim::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::pair<std::string, std::string>> AnalyticsBackendSim::UserProperties() const {
  std::lock_guard lock(mutex_);
  return userProperties_;
}

void AnalyticsBackendSim::WaitIdle() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (std::thread& t : workers) {
    if (t.joinable())
      t.join();
  }
}

}  // namespace sdk

/*
 * Answers dependency checks after a delay and records events and user properties. Checks wait in
 * checks_ until Tick or WaitIdle takes them out and passes them to Report, which calls their
 * completions. LogEvent writes one line to the file and to events_, and Events later parses those
 * lines back into typed parameters. mutex_ guards events_, line_ and userProperties_; checks_ has
 * no lock and belongs to the main thread.
 */
#include "sdk/analytics/AnalyticsBackendSim.h"

#include <limits>
#include <thread>

#include "kelvo/core/BrowserBuild.h"
#include "kelvo/core/Log.h"
#include "sdk/analytics/JsonText.h"

namespace sdk {

using Orvik::HyperCasual::DependencyStatus;

AnalyticsBackendSim::AnalyticsBackendSim(SdkConfig::Analytics config, const std::string& dataFolder)
    : config_(std::move(config)),
      file_(dataFolder.empty() ? std::string() : dataFolder + "/analytics.jsonl") {}

AnalyticsBackendSim::~AnalyticsBackendSim() = default;

// Compares against the text of each value from 0 up to UnavailableOther, so that one must stay the
// last enumerator and the values contiguous, or a later status would not be found.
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
  // Only queued here: even a zero delay is answered by the next Tick, or WaitIdle, not inside this
  // call.
  checks_.push_back(Check{config_.dependencyDelay, std::move(completion)});
}

void AnalyticsBackendSim::Tick(float dt) {
  std::vector<Check> due;
  for (Check& check : checks_) {
    check.remaining -= dt;
    if (check.remaining <= 0.f)
      due.push_back(std::move(check));
  }
  // Moving a Check out leaves its float as it was, so the same test finds the reported ones. With
  // a delay of 0.5 and ticks of 0.2, remaining goes 0.3, 0.1, -0.1 and the third tick reports.
  std::erase_if(checks_, [](const Check& c) { return c.remaining <= 0.f; });
  Report(std::move(due));
}

void AnalyticsBackendSim::Report(std::vector<Check> checks) {
  // Keeps a frame with nothing due from starting a thread.
  if (checks.empty())
    return;
  const DependencyStatus status = ParseStatus(config_.dependencyStatus);
  const auto answer = [&checks, status] {
    for (const Check& check : checks) {
      if (check.completion)
        check.completion(status);
    }
  };
#if KELVO_NO_THREADS
  answer();  // on the main thread, at the same point of the frame as the joined thread below
#else
  // The backend answers on a thread of its own; joined here, so its hand-off to the main thread
  // is queued before this frame goes on, however the threads are scheduled.
  std::thread worker(answer);
  // The completions run while the main thread waits here, so one that waits for the main thread in
  // turn would deadlock. The join also keeps `checks`, captured by reference, alive long enough.
  worker.join();
#endif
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

// Must match EventRecord in keys, their order and type names, and Events relies on the same names.
// One long parameter n = 3 of event a gives
// {"kind":"event","name":"a","params":[{"name":"n","type":"long","value":3}]}.
void AnalyticsBackendSim::AppendEventLine(std::string& out, std::string_view name,
                                          const Parameters& parameters) {
  out += "{\"kind\":\"event\",";
  JsonText::AppendKey(out, "name");
  JsonText::AppendString(out, name);
  out += ",\"params\":[";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0)
      out += ',';
    const auto& p = parameters[i];
    if (!p) {
      // A missing parameter keeps its place as null, so that Events returns the others at the same
      // positions.
      out += "null";
      continue;
    }
    out += '{';
    JsonText::AppendKey(out, "name");
    JsonText::AppendString(out, p->name);
    if (const auto* s = std::get_if<std::string>(&p->value)) {
      out += ",\"type\":\"string\",\"value\":";
      JsonText::AppendString(out, *s);
    } else if (const auto* d = std::get_if<double>(&p->value)) {
      out += ",\"type\":\"double\",\"value\":";
      JsonText::AppendNumber(out, *d);
    } else {
      out += ",\"type\":\"long\",\"value\":";
      JsonText::AppendNumber(out, std::get<std::int64_t>(p->value));
    }
    out += '}';
  }
  out += "]}";
}

void AnalyticsBackendSim::LogEvent(const std::string& name) {
  LogEvent(name, {});
}

void AnalyticsBackendSim::LogEvent(const std::string& name, const Parameters& parameters) {
  // Held for the whole call because line_ is shared, which also keeps events in the same order in
  // the file and in memory.
  std::lock_guard lock(mutex_);
  if (line_.capacity() < 1024)  // room for a typical record's line
    line_.reserve(1024);
  line_.clear();
  AppendEventLine(line_, name, parameters);
  file_.AppendLine(line_);
  events_.Add(line_);
}

void AnalyticsBackendSim::SetUserProperty(const std::string& name, const std::string& value) {
  nlohmann::ordered_json record;
  record["kind"] = "user_property";
  record["name"] = name;
  record["value"] = value;
  file_.Append(record);
  std::lock_guard lock(mutex_);
  userProperties_.Add({name, value});
}

std::vector<AnalyticsBackendSim::LoggedEvent> AnalyticsBackendSim::Events() const {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock and parsed after it, so LogEvent is not held up by the parsing.
    lines = events_.Lines();
  }
  std::vector<LoggedEvent> events;
  events.reserve(lines.size());
  for (const std::string& line : lines) {
    // Without exceptions a bad line parses to a discarded value, which is not an object and is
    // skipped.
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (!record.is_object())
      continue;
    LoggedEvent e;
    e.name = record.value("name", std::string());
    for (const nlohmann::json& p : record.value("params", nlohmann::json::array())) {
      if (!p.is_object()) {
        e.parameters.emplace_back();
        continue;
      }
      Orvik::HyperCasual::BackendParameter b;
      b.name = p.value("name", std::string());
      const std::string type = p.value("type", std::string());
      const nlohmann::json v = p.value("value", nlohmann::json());
      if (type == "string") {
        b.value = v.is_string() ? v.get<std::string>() : std::string();
      } else if (type == "double") {
        b.value = v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
      } else {
        b.value = v.is_number() ? v.get<std::int64_t>() : std::int64_t{0};
      }
      e.parameters.emplace_back(std::move(b));
    }
    events.push_back(std::move(e));
  }
  return events;
}

std::vector<std::pair<std::string, std::string>> AnalyticsBackendSim::UserProperties() const {
  std::lock_guard lock(mutex_);
  return userProperties_.Snapshot();
}

void AnalyticsBackendSim::WaitIdle() {
  std::vector<Check> checks;
  // Emptied before reporting, so no check reports twice and one started by a completion waits for
  // a later Tick.
  checks.swap(checks_);
  Report(std::move(checks));
}

}  // namespace sdk

/*
 * Stamps each message with a UTC time, keeps it in memory and appends it to a log file. One mutex
 * guards the recent reports and the recording's name, which appears only in reports logged after
 * SetSessionRecording.
 */
#include "sdk/analytics/CrashReporterSim.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "kelvo/core/Engine.h"

namespace sdk {

CrashReporterSim::CrashReporterSim(const std::string& dataFolder)
    : path_(dataFolder.empty() ? std::string() : dataFolder + "/crashes.log") {}

void CrashReporterSim::LogException(const std::string& message) {
  // The engine's clock (simulated headless), so a repeated run writes the same report.
  kelvo::Engine* engine = kelvo::Engine::Current();
  const std::int64_t nowMs = engine ? engine->GetClock().UnixMilliseconds()
                                    : std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
  // Whole seconds: 1999 ms becomes 1 and prints as 1970-01-01T00:00:01Z.
  const std::time_t now = static_cast<std::time_t>(nowMs / 1000);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::lock_guard lock(mutex_);
  // Stored first, so a report is kept in memory even with no path or when the file can't be
  // opened.
  reports_.Add(message);
  if (path_.empty())
    return;
  if (std::FILE* file = std::fopen(path_.c_str(), "ab")) {
    if (recording_.empty()) {
      std::fprintf(file, "[%s] %s\n---\n", stamp, message.c_str());
    } else {
      std::fprintf(file, "[%s] (recording: %s) %s\n---\n", stamp, recording_.c_str(),
                   message.c_str());
    }
    // Closing after each report hands it to the system, so a later crash of the process does not
    // lose it.
    std::fclose(file);
  }
}

void CrashReporterSim::SetSessionRecording(std::string path) {
  std::lock_guard lock(mutex_);
  recording_ = std::move(path);
}

std::vector<std::string> CrashReporterSim::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_.Snapshot();
}

}  // namespace sdk

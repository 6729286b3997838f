#include "sdk/analytics/CrashReporterSim.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace sdk {

CrashReporterSim::CrashReporterSim(const std::string& dataFolder)
    : path_(dataFolder.empty() ? std::string() : dataFolder + "/crashes.log") {}

void CrashReporterSim::LogException(const std::string& message) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::lock_guard lock(mutex_);
  reports_.push_back(message);
  if (path_.empty())
    return;
  if (std::FILE* file = std::fopen(path_.c_str(), "ab")) {
    std::fprintf(file, "[%s] %s\n---\n", stamp, message.c_str());
    std::fclose(file);
  }
}

std::vector<std::string> CrashReporterSim::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

}  // namespace sdk

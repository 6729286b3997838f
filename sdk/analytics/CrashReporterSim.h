#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "framework/hypercasual/analytics/IAnalyticsBackend.h"
#include "sdk/RecentRecords.h"

namespace sdk {

/// Stand-in of the crash reporter: appends every report to crashes.log and keeps the most recent
/// ones in memory. Thread-safe.
class CrashReporterSim final : public Orvik::HyperCasual::ICrashReporter {
 public:
  explicit CrashReporterSim(const std::string& dataFolder);
  void LogException(const std::string& message) override;
  /// The most recent reports, oldest first.
  std::vector<std::string> Reports() const;
  /// The recording of this session, named in every report (empty: none).
  void SetSessionRecording(std::string path);

 private:
  mutable std::mutex mutex_;
  std::string path_;
  RecentRecords<std::string> reports_;
  std::string recording_;
};

}  // namespace sdk

#pragma once
// The analytics backend as the framework sees it (events, parameters, user properties and the
// app's dependency check).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Orvik::HyperCasual {

/// Result of the backend's dependency check; names as ToString gives them.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdating = 5,
  UnavailableUpdaterequired = 6,
  UnavailableOther = 7,
};

inline const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

/// One backend parameter: a name and a string, 64-bit float or 64-bit integer value.
struct BackendParameter {
  std::string name;
  std::variant<std::string, double, std::int64_t> value;
};

class IAnalyticsBackend {
 public:
  virtual ~IAnalyticsBackend() = default;

  /// Starts the dependency check; `completion` runs once, on any thread (usually a worker).
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) = 0;
  /// Logs an event without parameters.
  virtual void LogEvent(const std::string& name) = 0;
  /// Logs an event; an empty slot stands for a parameter that could not be made.
  virtual void LogEvent(const std::string& name,
                        const std::vector<std::optional<BackendParameter>>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

/// The crash reporter: exceptions reported from any thread.
class ICrashReporter {
 public:
  virtual ~ICrashReporter() = default;
  /// Records one exception report. Thread-safe.
  virtual void LogException(const std::string& message) = 0;
};

}  // namespace Orvik::HyperCasual

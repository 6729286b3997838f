#pragma once
// The device as the framework sees it: platform, internet reachability, system language, the
// platform's vibrator service and the store's in-app review.

#include <memory>
#include <string>
#include <vector>

namespace Orvik::HyperCasual {

enum class RuntimePlatform { Desktop = 0, Android = 1, IPhone = 2 };

enum class SystemLanguage {
  English = 0,
  Japanese = 1,
  Chinese = 2,
  ChineseSimplified = 3,
  ChineseTraditional = 4,
  Other = 5,
};

/// The platform's vibrator service. Calls may throw (a bridge failure); callers guard them.
class IVibratorService {
 public:
  virtual ~IVibratorService() = default;
  virtual bool HasVibrator() = 0;
  virtual void Vibrate(long long milliseconds) = 0;
  virtual void Vibrate(const std::vector<long long>& pattern, int repeat) = 0;
  virtual void Cancel() = 0;
};

class IDevice {
 public:
  virtual ~IDevice() = default;
  virtual RuntimePlatform Platform() const = 0;
  virtual bool IsInternetReachable() const = 0;
  virtual SystemLanguage Language() const = 0;
  /// The vibrator service; nullptr when the platform has none to offer. May throw (bridge error).
  virtual std::shared_ptr<IVibratorService> VibratorService() = 0;
  /// The engine's default handheld vibration (any platform; does nothing where there is none).
  virtual void HandheldVibrate() = 0;
};

/// Error codes of the in-app review flow.
enum class ReviewErrorCode {
  NoError = 0,
  PlayStoreNotFound = 1,
  InvalidRequest = 2,
  ErrorApiNotAvailable = 3,
  InternalError = 4,
  NetworkError = 5,
};

inline const char* ToString(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::PlayStoreNotFound:
      return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ReviewErrorCode::ErrorApiNotAvailable:
      return "ErrorApiNotAvailable";
    case ReviewErrorCode::InternalError:
      return "InternalError";
    case ReviewErrorCode::NetworkError:
      return "NetworkError";
  }
  return "InternalError";
}

/// A pending review operation; polled once a frame until IsDone.
class IReviewOperation {
 public:
  virtual ~IReviewOperation() = default;
  virtual bool IsDone() const = 0;
  virtual ReviewErrorCode Error() const = 0;
};

class IReviewSdk {
 public:
  virtual ~IReviewSdk() = default;
  virtual std::shared_ptr<IReviewOperation> RequestReviewFlow() = 0;
  /// Launches the flow with the request's result.
  virtual std::shared_ptr<IReviewOperation> LaunchReviewFlow(
      const std::shared_ptr<IReviewOperation>& request) = 0;
};

}  // namespace Orvik::HyperCasual

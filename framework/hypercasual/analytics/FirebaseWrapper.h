#pragma once
// Translates the analytics records into backend calls. A dummy wrapper never initialises and is
// never ready, so the queue drops everything. The dependency check completes on another thread;
// its result is handed to the main thread through the engine's queue.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/hypercasual/analytics/IAnalyticsBackend.h"
#include "framework/hypercasual/analytics/IFirebaseWrapper.h"

namespace kelvo {
class MainThreadQueue;
}

namespace Orvik::HyperCasual {

class FirebaseWrapper final : public IFirebaseWrapper {
 public:
  /// Uses the current engine's analytics backend.
  explicit FirebaseWrapper(bool isDummy);
  /// Uses `backend` (may be null: no backend, as a dummy).
  FirebaseWrapper(bool isDummy, std::shared_ptr<IAnalyticsBackend> backend);
  ~FirebaseWrapper() override;
  FirebaseWrapper(const FirebaseWrapper&) = delete;
  FirebaseWrapper& operator=(const FirebaseWrapper&) = delete;

  bool Initializing() const override;
  bool Ready() const override;
  void SendEvent(const Event& data) override;
  void SendUserProperty(const UserProperty& data) override;

  /// One backend parameter, or none when the parameter has no name.
  static std::optional<BackendParameter> CreateFirebaseParameter(const Param& src);

  /// Flags shared with the dependency check's continuation.
  struct State;

 private:
  void Start();

  std::shared_ptr<IAnalyticsBackend> backend_;
  std::shared_ptr<State> state_;
  // SendEvent's buffers, kept between calls (one parameter list per length, so events of
  // different lengths do not give up each other's storage).
  std::string name_;
  std::vector<std::vector<std::optional<BackendParameter>>> parametersByCount_;
  bool sending_ = false;
};

}  // namespace Orvik::HyperCasual

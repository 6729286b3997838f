#include "framework/hypercasual/analytics/FirebaseWrapper.h"

#include <charconv>
#include <exception>

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

/// Shared with the continuation, which may outlive the wrapper. Main thread only.
struct FirebaseWrapper::State {
  bool initializing = false;
  bool ready = false;
};

namespace {

std::string FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void OnDependencyCheck(FirebaseWrapper::State& state, DependencyStatus status);

}  // namespace

FirebaseWrapper::FirebaseWrapper(bool isDummy)
    : FirebaseWrapper(isDummy, isDummy || !kelvo::Engine::Current()
                                   ? nullptr
                                   : OutsideServices::Current().Set().analytics) {}

FirebaseWrapper::FirebaseWrapper(bool isDummy, std::shared_ptr<IAnalyticsBackend> backend)
    : backend_(std::move(backend)), state_(std::make_shared<State>()) {
  if (isDummy)
    return;
  Start();
}

FirebaseWrapper::~FirebaseWrapper() = default;

void FirebaseWrapper::Start() {
  state_->initializing = true;
  try {
    if (!backend_)
      throw std::runtime_error("no analytics backend");
    kelvo::Engine* engine = kelvo::Engine::Current();
    kelvo::MainThreadQueue* queue = engine ? &engine->Queue() : nullptr;
    std::weak_ptr<State> weak = state_;
    backend_->CheckAndFixDependenciesAsync([queue, weak](DependencyStatus status) {
      // Any thread: only the hand-off happens here.
      auto continuation = [weak, status] {
        if (auto state = weak.lock())
          OnDependencyCheck(*state, status);
      };
      if (queue) {
        queue->Post(std::move(continuation));
      } else {
        continuation();
      }
    });
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("FirebaseWrapper: ") + e.what());
    state_->initializing = false;
  }
}

namespace {

void OnDependencyCheck(FirebaseWrapper::State& state, DependencyStatus status) {
  try {
    const float since = static_cast<float>(
        kelvo::Engine::Current() ? kelvo::Engine::Current()->GetClock().Seconds() : 0.0);
    kelvo::Log::Info("FirebaseApp.CheckAndFixDependenciesAsync End: time=" + FloatText(since) +
                     " Status=" + ToString(status));
    state.initializing = false;
    if (status == DependencyStatus::Available) {
      state.ready = true;
    } else {
      kelvo::Log::Error(std::string("Firebase Dependencies error: ") + ToString(status));
    }
  } catch (const std::exception& e) {
    kelvo::Log::Exception(e.what());
    state.initializing = false;
  }
}

}  // namespace

bool FirebaseWrapper::Initializing() const {
  return state_->initializing;
}
bool FirebaseWrapper::Ready() const {
  return state_->ready;
}

std::optional<BackendParameter> FirebaseWrapper::CreateFirebaseParameter(const Param& src) {
  std::string name;
  if (src.Type == ParamType::Custom) {
    name = src.CustomName;
  } else if (const char* constant = BackendName(src.Type)) {
    name = constant;
  }
  if (name.empty())
    return std::nullopt;
  switch (src.ValueType) {
    case ValueType::String:
      return BackendParameter{name, src.StringValue};
    case ValueType::Float:
      return BackendParameter{name, src.FloatValue};
    case ValueType::Int:
      return BackendParameter{name, src.IntValue};
  }
  return std::nullopt;
}

void FirebaseWrapper::SendEvent(const Event& data) {
  if (!backend_)
    return;
  try {
    std::string name;
    if (data.Type == EventType::Custom) {
      name = data.CustomName;
    } else if (const char* constant = BackendName(data.Type)) {
      name = constant;
    }
    if (name.empty())
      return;
    if (data.Parameters.empty()) {
      backend_->LogEvent(name);
      return;
    }
    std::vector<std::optional<BackendParameter>> parameters;
    parameters.reserve(data.Parameters.size());
    for (const Param& p : data.Parameters)
      parameters.push_back(CreateFirebaseParameter(p));
    backend_->LogEvent(name, parameters);
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("FirebaseWrapper.SendEvent: ") + e.what());
  }
}

void FirebaseWrapper::SendUserProperty(const UserProperty& data) {
  if (!backend_)
    return;
  try {
    for (const auto& [key, value] : data.Pairs)
      backend_->SetUserProperty(key, value);
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("FirebaseWrapper.SendUserProperty: ") + e.what());
  }
}

}  // namespace Orvik::HyperCasual

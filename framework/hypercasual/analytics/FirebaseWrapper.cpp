/*
 * Turns queued events and user properties into backend calls, and tracks whether the backend can
 * be used. Construction starts the dependency check unless the wrapper is a dummy;
 * OnDependencyCheck then clears `initializing`, and sets `ready` only when the status is
 * Available. The pending callback holds the shared flags weakly, so a result that arrives after
 * the wrapper is gone is ignored. SendEvent and SendUserProperty do not look at the flags: callers
 * are expected to ask Initializing and Ready first.
 */
#include "framework/hypercasual/analytics/FirebaseWrapper.h"
#include "framework/hypercasual/TextFormat.h"

#include <charconv>
#include <exception>
#include <string_view>
#include <variant>

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

/// Shared with the continuation, which may outlive the wrapper. Main thread only.
struct FirebaseWrapper::State {
  // True from the start of the check until its result is handled or starting fails. When both
  // flags are false, the backend is unusable or was never started.
  bool initializing = false;
  bool ready = false;
};

namespace {

void OnDependencyCheck(FirebaseWrapper::State& state, DependencyStatus status);

}  // namespace

// A dummy, or a process without an engine, gets a null backend. Without the dummy flag Start still
// runs, logs the absence and leaves the wrapper not ready.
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
  // Set before the call: without an engine queue a backend may complete at once, inside it, and
  // setting the flag afterwards would undo that result.
  state_->initializing = true;
  try {
    if (!backend_)
      throw std::runtime_error("no analytics backend");
    // Looked up here because the completion may run on a worker thread. The lambda keeps the bare
    // pointer, so the queue has to exist until the check completes.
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
    kelvo::Log::Info("FirebaseApp.CheckAndFixDependenciesAsync End: time=" + text::Float(since) +
                     " Status=" + ToString(status));
    state.initializing = false;
    if (status == DependencyStatus::Available) {
      state.ready = true;
    } else {
      kelvo::Log::Error(std::string("Firebase Dependencies error: ") + ToString(status));
    }
  } catch (const std::exception& e) {
    kelvo::Log::Exception(e.what());
    // Covers a throw from the logging above, before the flag was cleared; left set, it would make
    // the queue hold its events for good.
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

namespace {

// The view points into `src` or at a constant, so it is valid only while `src` is. An empty result
// means the parameter cannot be sent.
std::string_view ParameterName(const Param& src) {
  if (src.Type == ParamType::Custom)
    return src.CustomName;
  const char* constant = BackendName(src.Type);
  return constant ? std::string_view(constant) : std::string_view();
}

/// `out` made what CreateFirebaseParameter(src) returns, reusing the storage it has.
void AssignParameter(std::optional<BackendParameter>& out, const Param& src) {
  const std::string_view name = ParameterName(src);
  if (name.empty()) {
    out.reset();
    return;
  }
  if (!out)
    out.emplace();
  AssignKept(out->name, name);
  switch (src.ValueType) {
    case ValueType::String:
      // A slot that last held a string keeps its buffer; one that held a number must be switched
      // to a string before it can be filled.
      if (auto* s = std::get_if<std::string>(&out->value)) {
        AssignKept(*s, src.StringValue);
      } else {
        out->value = std::string();
        AssignKept(std::get<std::string>(out->value), src.StringValue);
      }
      return;
    case ValueType::Float:
      out->value = src.FloatValue;
      return;
    case ValueType::Int:
      out->value = src.IntValue;
      return;
  }
  out.reset();
}

}  // namespace

std::optional<BackendParameter> FirebaseWrapper::CreateFirebaseParameter(const Param& src) {
  std::optional<BackendParameter> p;
  AssignParameter(p, src);
  return p;
}

void FirebaseWrapper::SendEvent(const Event& data) {
  if (!backend_)
    return;
  try {
    std::string_view name;
    if (data.Type == EventType::Custom) {
      name = data.CustomName;
    } else if (const char* constant = BackendName(data.Type)) {
      name = constant;
    }
    if (name.empty())
      return;
    // A backend that sends again from inside gets buffers of its own.
    std::string localName;
    std::vector<std::optional<BackendParameter>> localParameters;
    const bool nested = sending_;
    std::string& nameBuffer = nested ? localName : name_;
    nameBuffer.assign(name);
    sending_ = true;
    // Restores the flag on return and on a throw from the backend. A nested send puts back true,
    // so the outer one stays marked as running.
    struct Restore {
      bool& flag;
      bool value;
      ~Restore() { flag = value; }
    } restore{sending_, nested};
    if (data.Parameters.empty()) {
      backend_->LogEvent(nameBuffer);
      return;
    }
    const std::size_t n = data.Parameters.size();
    // Entry n serves events with n parameters, so an event with 3 needs at least 4 entries. A
    // nested send must not resize here: that could move the list the outer send is still passing
    // to the backend.
    if (!nested && parametersByCount_.size() <= n)
      parametersByCount_.resize(n + 1);
    std::vector<std::optional<BackendParameter>>& parameters =
        nested ? localParameters : parametersByCount_[n];
    // Nameless parameters become empty slots instead of being removed, so the list length matches
    // the event's.
    parameters.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      AssignParameter(parameters[i], data.Parameters[i]);
    backend_->LogEvent(nameBuffer, parameters);
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("FirebaseWrapper.SendEvent: ") + e.what());
  }
}

void FirebaseWrapper::SendUserProperty(const UserProperty& data) {
  if (!backend_)
    return;
  // A throw on one pair skips the pairs after it; those already set stay set.
  try {
    for (const auto& [key, value] : data.Pairs)
      backend_->SetUserProperty(key, value);
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("FirebaseWrapper.SendUserProperty: ") + e.what());
  }
}

}  // namespace Orvik::HyperCasual

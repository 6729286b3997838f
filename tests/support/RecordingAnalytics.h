#pragma once
// An analytics backend that keeps everything it is sent, for tests that read what the framework
// reported. Ready at once unless a test says otherwise.

#include <string>
#include <vector>

#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/analytics/IFirebaseWrapper.h"

namespace testing_support {

class RecordingAnalytics final : public Orvik::HyperCasual::IFirebaseWrapper {
 public:
  bool Initializing() const override { return initializing; }
  bool Ready() const override { return ready; }
  void SendEvent(const Orvik::HyperCasual::Event& e) override { events.push_back(e); }
  void SendUserProperty(const Orvik::HyperCasual::UserProperty& p) override {
    properties.push_back(p);
  }

  /// The name the backend files `e` under: its custom name, else the typed event's name.
  static std::string NameOf(const Orvik::HyperCasual::Event& e) {
    return e.Type == Orvik::HyperCasual::EventType::Custom
               ? e.CustomName
               : Orvik::HyperCasual::BackendName(e.Type);
  }
  /// The names of the events received, oldest first.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : events)
      names.push_back(NameOf(e));
    return names;
  }
  /// The events received under `name`, oldest first (valid until the next event).
  std::vector<const Orvik::HyperCasual::Event*> Named(const std::string& name) const {
    std::vector<const Orvik::HyperCasual::Event*> out;
    for (const auto& e : events) {
      if (NameOf(e) == name)
        out.push_back(&e);
    }
    return out;
  }
  int Count(const std::string& name) const { return static_cast<int>(Named(name).size()); }

  bool initializing = false;
  bool ready = true;
  std::vector<Orvik::HyperCasual::Event> events;
  std::vector<Orvik::HyperCasual::UserProperty> properties;
};

/// The parameter named `name` of `e`, or nullptr.
inline const Orvik::HyperCasual::Param* FindParam(const Orvik::HyperCasual::Event& e,
                                                  const std::string& name) {
  for (const auto& p : e.Parameters) {
    if (p.CustomName == name)
      return &p;
  }
  return nullptr;
}

}  // namespace testing_support

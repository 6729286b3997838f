#pragma once
// What the analytics queue needs from a backend wrapper.

#include "framework/hypercasual/analytics/AnalyticsRecords.h"

namespace Orvik::HyperCasual {

class IFirebaseWrapper {
 public:
  virtual ~IFirebaseWrapper() = default;
  /// The backend is still starting; the queue holds its events meanwhile.
  virtual bool Initializing() const = 0;
  /// The backend can take events; when false after initialising, events are dropped.
  virtual bool Ready() const = 0;
  virtual void SendEvent(const Event& data) = 0;
  virtual void SendUserProperty(const UserProperty& data) = 0;
};

}  // namespace Orvik::HyperCasual

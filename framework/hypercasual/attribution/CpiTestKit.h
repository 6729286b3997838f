#pragma once
// Owns the attribution wrapper: starts it on first use and sends the engagement event every
// `engagementEventInterval` seconds of play (frames of at most 50 ms).

#include <climits>

#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "kelvo/core/Component.h"

namespace Orvik::HyperCasual {

class CpiTestKit : public kelvo::Component {
  KELVO_COMPONENT(CpiTestKit, kelvo::Component)

  /// Registers the type and its authored fields for prefabs.
  static void RegisterType();

  /// Seconds between engagement events.
  float engagementEventInterval = 30.f;
  /// The wrapper (authored; usually on the same object).
  kelvo::Ref<AdjustWrapper> adjust;

  /// Starts the wrapper on first call; returns it (empty when none is set).
  kelvo::Ref<AdjustWrapper> GetAdjustWrapper();
  void OnLevelStart();
  void OnLevelEnd(bool justLooped);
  void EnsureStarted();
  /// The engagement timer's step, at most once per engine frame.
  void ManualFrame();

  bool Started() const { return started_; }
  float EngagementTime() const { return time_; }

 protected:
  void Update() override { ManualFrame(); }

 private:
  bool started_ = false;
  float time_ = 0.f;
  int lastUpdateFrame_ = INT_MIN;
};

}  // namespace Orvik::HyperCasual

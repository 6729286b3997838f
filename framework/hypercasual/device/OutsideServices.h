#pragma once
// The outside SDKs of the current engine, behind the framework's interfaces. Created on first use
// with services that do nothing (AbsentServices.h); the program, which knows the real SDKs or
// their simulators, installs them with Replace before it builds its scene, and tests install
// their own. Every service that needs frame time gets Tick once a frame at the start of the
// input phase (main thread), so its events arrive before components update.

#include <memory>
#include <vector>

#include "framework/hypercasual/ads/IAdMediation.h"
#include "framework/hypercasual/analytics/IAnalyticsBackend.h"
#include "framework/hypercasual/attribution/IAttributionSdk.h"
#include "framework/hypercasual/device/IDevice.h"
#include "kelvo/core/Engine.h"

namespace Orvik::HyperCasual {

/// A service that advances with the frames.
class IFrameTicked {
 public:
  virtual ~IFrameTicked() = default;
  /// One frame of `unscaledDelta` seconds.
  virtual void Tick(float unscaledDelta) = 0;
};

/// Every outside service, as one set.
struct OutsideServiceSet {
  std::shared_ptr<IAdMediation> ads;
  std::shared_ptr<IAnalyticsBackend> analytics;
  std::shared_ptr<ICrashReporter> crashReporter;
  std::shared_ptr<IAttributionSdk> attribution;
  std::shared_ptr<IReviewSdk> review;
  std::shared_ptr<IDevice> device;
};

class OutsideServices final : public kelvo::EngineModule {
 public:
  explicit OutsideServices(kelvo::Engine& engine);
  ~OutsideServices() override;

  /// The services of the current engine (created on first use, with AbsentServices); requires a
  /// current engine.
  static OutsideServices& Current();

  IAdMediation& Ads() { return *set_.ads; }
  IAnalyticsBackend& Analytics() { return *set_.analytics; }
  ICrashReporter& CrashReporter() { return *set_.crashReporter; }
  IAttributionSdk& Attribution() { return *set_.attribution; }
  IReviewSdk& Review() { return *set_.review; }
  IDevice& Device() { return *set_.device; }
  const OutsideServiceSet& Set() const { return set_; }

  /// Replaces every service of `set` that is not null; the rest stay.
  void Replace(OutsideServiceSet set);

 private:
  void Tick();

  kelvo::Engine& engine_;
  OutsideServiceSet set_;
  kelvo::Engine::HookId hook_ = 0;
};

}  // namespace Orvik::HyperCasual

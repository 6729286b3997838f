#include "sdk/StandIns.h"

#include "sdk/ads/AdMediationSim.h"
#include "sdk/analytics/AnalyticsBackendSim.h"
#include "sdk/analytics/CrashReporterSim.h"
#include "sdk/attribution/AttributionSim.h"
#include "sdk/device/DeviceSim.h"
#include "sdk/review/ReviewSim.h"

namespace sdk {

Orvik::HyperCasual::OutsideServiceSet MakeStandIns(const SdkConfig& config) {
  Orvik::HyperCasual::OutsideServiceSet set;
  auto ads = std::make_shared<AdMediationSim>(config.ads, config.seed, config.headless);
  set.ads = ads;
  set.analytics = std::make_shared<AnalyticsBackendSim>(config.analytics, config.dataFolder);
  set.crashReporter = std::make_shared<CrashReporterSim>(config.dataFolder);
  set.attribution = std::make_shared<AttributionSim>(config.attribution, config.dataFolder);
  set.review = std::make_shared<ReviewSim>(config.review, config.headless);
  auto device = std::make_shared<DeviceSim>(config.device);
  set.device = device;
  // A banner fills only while the simulated device is online.
  ads->SetReachability([weak = std::weak_ptr<DeviceSim>(device)] {
    const std::shared_ptr<DeviceSim> d = weak.lock();
    return !d || d->IsInternetReachable();
  });
  return set;
}

}  // namespace sdk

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
  set.ads = std::make_shared<AdMediationSim>(config.ads, config.seed, config.headless);
  set.analytics = std::make_shared<AnalyticsBackendSim>(config.analytics, config.dataFolder);
  set.crashReporter = std::make_shared<CrashReporterSim>(config.dataFolder);
  set.attribution = std::make_shared<AttributionSim>(config.attribution, config.dataFolder);
  set.review = std::make_shared<ReviewSim>(config.review, config.headless);
  set.device = std::make_shared<DeviceSim>(config.device);
  return set;
}

}  // namespace sdk

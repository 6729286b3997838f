#pragma once
// The framework's outside services wired for a test: a headless engine over a fresh data folder,
// the SDK simulators installed as the program installs them, and every log line recorded. Tests
// reach each simulator through its own type to script it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Engine.h"
#include "sdk/SdkConfig.h"
#include "sdk/ads/AdMediationSim.h"
#include "sdk/analytics/AnalyticsBackendSim.h"
#include "sdk/analytics/CrashReporterSim.h"
#include "sdk/attribution/AttributionSim.h"
#include "sdk/device/DeviceSim.h"
#include "sdk/review/ReviewSim.h"
#include "support/LogCapture.h"
#include "support/StandIns.h"
#include "support/TempDataEngine.h"

namespace testing_support {

/// Simulator settings that make runs short and free of chance unless a test asks.
inline sdk::SdkConfig QuietSdks() {
  sdk::SdkConfig c;
  c.ads.initDelay = 0.1f;
  c.ads.loadLatency = 0.5f;
  c.ads.loadFailRate = 0.f;
  c.ads.adDuration = 2.f;
  c.ads.bannerLoadLatency = 0.2f;
  c.analytics.dependencyDelay = 0.f;
  c.attribution.attributionDelay = 0.1f;
  c.review.requestFrames = 2;
  c.review.launchFrames = 2;
  return c;
}

class ServicesFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  /// A 1080 × 1920 headless engine seeded with 7, with the quiet simulators installed.
  explicit ServicesFixture(kelvo::EngineConfig engine = DefaultEngine(),
                           sdk::SdkConfig sdks = QuietSdks())
      : env(std::move(engine)) {
    Install(std::move(sdks));
  }
  ~ServicesFixture() override { WaitForSimulators(); }

  static kelvo::EngineConfig DefaultEngine() {
    kelvo::EngineConfig c;
    c.headless = true;
    c.seed = 7;
    return c;
  }

  /// Replaces the installed simulators with fresh ones made from `config` over the data folder.
  void Install(sdk::SdkConfig config) {
    WaitForSimulators();
    config.dataFolder = env.Dir().string();
    config.headless = true;
    set = InstallStandIns(config);
  }
  /// A second run of the app on the same data folder, with simulators made from `config`.
  void Restart(sdk::SdkConfig config = QuietSdks()) {
    WaitForSimulators();
    env.Restart();
    Install(std::move(config));
  }

  /// A second run of the app made from `engine` on the same data folder.
  void Restart(kelvo::EngineConfig engine, sdk::SdkConfig config) {
    WaitForSimulators();
    env.Restart(std::move(engine));
    Install(std::move(config));
  }

  kelvo::Engine& Engine() { return env.Engine(); }
  sdk::AdMediationSim& Ads() const { return As<sdk::AdMediationSim>(set.ads); }
  sdk::AnalyticsBackendSim& Backend() const { return As<sdk::AnalyticsBackendSim>(set.analytics); }
  sdk::CrashReporterSim& Crash() const { return As<sdk::CrashReporterSim>(set.crashReporter); }
  sdk::AttributionSim& Attribution() const { return As<sdk::AttributionSim>(set.attribution); }
  sdk::ReviewSim& Review() const { return As<sdk::ReviewSim>(set.review); }
  sdk::DeviceSim& Device() const { return As<sdk::DeviceSim>(set.device); }

  /// `n` engine frames of `dt` seconds.
  void Frames(int n = 1, float dt = kDt) {
    for (int i = 0; i < n; ++i)
      env.Engine().Step(dt);
  }
  /// Frames until `done` holds (at most `limit`), letting the engine's workers finish before
  /// each frame; false when it never held.
  bool FramesUntil(const std::function<bool()>& done, int limit = 2000, float dt = kDt) {
    for (int i = 0; i < limit; ++i) {
      if (done())
        return true;
      env.Engine().Workers().WaitIdle();
      env.Engine().Step(dt);
    }
    return done();
  }

  TempDataEngine env;
  Orvik::HyperCasual::OutsideServiceSet set;
  LogCapture logs;

 private:
  template <class Sim, class Interface>
  static Sim& As(const std::shared_ptr<Interface>& service) {
    auto* sim = dynamic_cast<Sim*>(service.get());
    EXPECT_NE(sim, nullptr) << "the installed service is not the simulator";
    return *sim;
  }
  /// The simulators' own threads finish before their files or the engine go away.
  void WaitForSimulators() {
    if (auto* attribution = dynamic_cast<sdk::AttributionSim*>(set.attribution.get()))
      attribution->WaitIdle();
    if (auto* backend = dynamic_cast<sdk::AnalyticsBackendSim*>(set.analytics.get()))
      backend->WaitIdle();
  }
};

}  // namespace testing_support

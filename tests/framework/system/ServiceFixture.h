#pragma once
// A headless 1080 × 2400, 400 dpi, 60 Hz phone with the framework's scene and the SDK
// stand-ins, for tests of the system service. By default the ad SDK never reports initialised,
// so the start routine waits and a recording backend wrapper, attached by the test, sees every
// analytics event; ReadySdks() lets the start routine run to its end.

#include <gtest/gtest.h>

#include <memory>

#include "framework/hypercasual/FrameworkScene.h"
#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/ads/AdKeys.h"
#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/analytics/IFirebaseWrapper.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "framework/system/LogCapture.h"
#include "framework/system/TempDataEngine.h"
#include "kelvo/storage/Preferences.h"
#include "sdk/StandIns.h"
#include "sdk/ads/AdMediationSim.h"
#include "sdk/analytics/AnalyticsBackendSim.h"

namespace Orvik::HyperCasual::test {

/// A backend that is usable at once and keeps what it is sent.
class RecordingWrapper final : public IFirebaseWrapper {
 public:
  bool Initializing() const override { return false; }
  bool Ready() const override { return true; }
  void SendEvent(const Event& data) override { events.push_back(data); }
  void SendUserProperty(const UserProperty& data) override { properties.push_back(data); }

  std::vector<const Event*> Named(const std::string& name) const {
    std::vector<const Event*> out;
    for (const Event& e : events) {
      const std::string n = e.Type == EventType::Custom ? e.CustomName : BackendName(e.Type);
      if (n == name)
        out.push_back(&e);
    }
    return out;
  }

  std::vector<Event> events;
  std::vector<UserProperty> properties;
};

class TestAdKeys final : public AdKeys {
 public:
  std::optional<std::string> MaxInterstitialAdUnitId() const override { return "0123456789abcdef"; }
  std::optional<std::string> MaxRewardedAdUnitId() const override { return "fedcba9876543210"; }
};

inline kelvo::EngineConfig PhoneConfig() {
  kelvo::EngineConfig c;
  c.screenWidth = 1080;
  c.screenHeight = 2400;
  c.dpi = 400.f;
  c.refreshRate = 60.0;
  return c;
}

class ServiceFixture : public ::testing::Test {
 protected:
  static sdk::SdkConfig NeverReadySdks() {
    sdk::SdkConfig c;
    c.ads.initDelay = 1e9f;
    return c;
  }
  static sdk::SdkConfig ReadySdks() {
    sdk::SdkConfig c;
    c.ads.initDelay = 0.f;
    c.ads.loadLatency = 0.1f;
    c.ads.loadFailRate = 0.f;
    c.ads.adDuration = 1.f;
    c.analytics.dependencyDelay = 0.f;
    return c;
  }

  ServiceFixture() : env(PhoneConfig()) {
    AdKeys::Register<TestAdKeys>("TestAdKeys");
    Boot(NeverReadySdks());
  }
  ~ServiceFixture() override { AdKeys::ClearRegistration(); }

  /// Installs the stand-ins and builds the framework's scene (ManualStart not yet called).
  void Boot(sdk::SdkConfig config) {
    config.dataFolder = env.Dir().string();
    set = sdk::MakeStandIns(config);
    OutsideServices::Current().Replace(set);
    scene = FrameworkScene::Create();
  }
  /// A second run of the app on the same data folder.
  void Restart(sdk::SdkConfig config = NeverReadySdks()) {
    recorder.reset();
    env.Restart();
    Boot(std::move(config));
  }
  SystemService& Service() { return *scene.systemService; }
  void Start(std::vector<SystemService::AbTestEntry> entries = {},
             std::function<void()> onAssign = {}) {
    Service().ManualStart(std::move(entries), std::move(onAssign));
  }
  /// Gives the analytics queue a backend that takes everything at once.
  RecordingWrapper& Record() {
    recorder = std::make_shared<RecordingWrapper>();
    Service().GetAnalytics()->SetFirebase(recorder);
    Service().GetAnalytics()->ManualUpdate();
    return *recorder;
  }
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i)
      env.Engine().Step(dt);
  }
  /// Frames until `done` (at most `limit`); false when it never held.
  bool FramesUntil(const std::function<bool()>& done, int limit = 2000, float dt = 1.f / 60.f) {
    for (int i = 0; i < limit; ++i) {
      if (done())
        return true;
      env.Engine().Workers().WaitIdle();
      env.Engine().Step(dt);
    }
    return done();
  }
  std::string Stored() const {
    return kelvo::Preferences::GetString(SystemService::playerPrefsSaveDataKey, "");
  }
  void Store(const std::string& text) {
    kelvo::Preferences::SetString(SystemService::playerPrefsSaveDataKey, text);
    kelvo::Preferences::Save();
  }
  sdk::AdMediationSim& Ads() { return *std::dynamic_pointer_cast<sdk::AdMediationSim>(set.ads); }
  sdk::AnalyticsBackendSim& Backend() {
    return *std::dynamic_pointer_cast<sdk::AnalyticsBackendSim>(set.analytics);
  }

  TempDataEngine env;
  OutsideServiceSet set;
  FrameworkScene scene;
  std::shared_ptr<RecordingWrapper> recorder;
};

/// The parameter named `name` of `e`, or nullptr.
inline const Param* Find(const Event& e, const std::string& name) {
  for (const Param& p : e.Parameters) {
    if (p.CustomName == name)
      return &p;
  }
  return nullptr;
}

}  // namespace Orvik::HyperCasual::test

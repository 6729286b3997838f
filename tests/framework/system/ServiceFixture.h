#pragma once
// The system service on a headless 1080 × 2400, 400 dpi, 60 Hz phone with the framework's scene
// and the SDK simulators. By default the ad SDK never reports initialised, so the start routine
// waits and a recording backend, attached by the test, sees every analytics event; ReadySdks()
// lets the start routine run to its end.

#include <gtest/gtest.h>

#include <memory>

#include "framework/hypercasual/FrameworkScene.h"
#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/ads/AdKeys.h"
#include "framework/hypercasual/analytics/Analytics.h"
#include "kelvo/storage/Preferences.h"
#include "support/LogCapture.h"
#include "support/RecordingAnalytics.h"
#include "support/ServicesFixture.h"

namespace Orvik::HyperCasual::test {

using testing_support::LogCapture;
using RecordingWrapper = testing_support::RecordingAnalytics;
/// The parameter named `name` of `e`, or nullptr.
inline const Param* Find(const Event& e, const std::string& name) {
  return testing_support::FindParam(e, name);
}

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

class ServiceFixture : public testing_support::ServicesFixture {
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

  ServiceFixture() : testing_support::ServicesFixture(PhoneConfig(), NeverReadySdks()) {
    AdKeys::Register<TestAdKeys>("TestAdKeys");
    scene = FrameworkScene::Create();
  }
  ~ServiceFixture() override { AdKeys::ClearRegistration(); }

  /// A second run of the app on the same data folder.
  void Restart(sdk::SdkConfig config = NeverReadySdks()) {
    recorder.reset();
    testing_support::ServicesFixture::Restart(std::move(config));
    scene = FrameworkScene::Create();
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
  std::string Stored() const {
    return kelvo::Preferences::GetString(SystemService::playerPrefsSaveDataKey, "");
  }
  void Store(const std::string& text) {
    kelvo::Preferences::SetString(SystemService::playerPrefsSaveDataKey, text);
    ASSERT_TRUE(kelvo::Preferences::Save());
  }

  FrameworkScene scene;
  std::shared_ptr<RecordingWrapper> recorder;
};

}  // namespace Orvik::HyperCasual::test

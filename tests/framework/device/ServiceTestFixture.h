/*
 * Builds a headless engine, makes one simulator for each outside service from a configuration, and
 * installs them together through OutsideServices, so code that looks a service up there reaches
 * the object a test holds in a member. The engine advances when a test calls Step or StepUntil.
 * Build may be called again inside a test; it replaces the engine, the folder and the simulators,
 * so raw pointers into the old engine must not be kept across it. The log recorder and the
 * recording analytics wrapper hold what was emitted, for tests to check afterwards.
 */
#pragma once
// A headless engine whose outside services are seeded stand-ins, a temporary data folder, and a
// record of every log line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/hypercasual/analytics/IFirebaseWrapper.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "sdk/SdkConfig.h"
#include "sdk/ads/AdMediationSim.h"
#include "sdk/analytics/AnalyticsBackendSim.h"
#include "sdk/analytics/CrashReporterSim.h"
#include "sdk/attribution/AttributionSim.h"
#include "sdk/device/DeviceSim.h"
#include "sdk/review/ReviewSim.h"

namespace testing_services {

struct LogLine {
  kelvo::LogLevel level;
  std::string message;
};

/// Records every log line from any thread.
class LogRecorder {
 public:
  LogRecorder()
      : subscription_(
            [this](kelvo::LogLevel level, const std::string& message, const std::string&) {
              std::lock_guard lock(mutex_);
              lines_.push_back({level, message});
            }) {}
  // Returns a copy made under the lock, so a caller can walk it while other threads keep logging.
  std::vector<LogLine> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  /// Lines of `level` containing `text`.
  int Count(const std::string& text, kelvo::LogLevel level) const {
    // Works on the snapshot from Lines(), so the lock is not held during the search. The level
    // must match exactly, and a line counts once even if it contains the text twice.
    int n = 0;
    for (const auto& l : Lines())
      n += l.level == level && l.message.find(text) != std::string::npos;
    return n;
  }
  // The default level is Info: a warning or error with the same text is not found unless its level
  // is passed.
  bool Has(const std::string& text, kelvo::LogLevel level = kelvo::LogLevel::Info) const {
    return Count(text, level) > 0;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  // Declared last on purpose: the callback uses mutex_ and lines_, so both must exist before the
  // subscription starts and must outlive it. Members are destroyed in reverse order, which ends
  // the subscription first.
  kelvo::LogSubscription subscription_;
};

/// A backend wrapper that is ready at once and records what it is given.
class RecordingFirebase final : public Orvik::HyperCasual::IFirebaseWrapper {
 public:
  // Tests write the two flags directly; they are independent, so a backend that is neither
  // initializing nor ready can be played as well.
  bool initializing = false;
  bool ready = true;
  std::vector<Orvik::HyperCasual::Event> events;
  std::vector<Orvik::HyperCasual::UserProperty> properties;

  bool Initializing() const override { return initializing; }
  bool Ready() const override { return ready; }
  // Recording does not look at `ready`, so an event sent too early shows up here instead of
  // vanishing.
  void SendEvent(const Orvik::HyperCasual::Event& e) override { events.push_back(e); }
  void SendUserProperty(const Orvik::HyperCasual::UserProperty& p) override {
    properties.push_back(p);
  }
  /// Names of the events received, custom or typed ("#1" for LevelStart and so on).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : events) {
      names.push_back(e.Type == Orvik::HyperCasual::EventType::Custom
                          ? e.CustomName
                          : "#" + std::to_string(static_cast<int>(e.Type)));
    }
    return names;
  }
  // Compares whole names, unlike LogRecorder::Count, which searches for a part of the text.
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& s : Names())
      n += s == name;
    return n;
  }
};

/// Stand-in settings that make runs short and free of chance unless a test asks.
inline sdk::SdkConfig QuietConfig() {
  // Fields not set below keep the defaults of SdkConfig.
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

class ServicesTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;

  // A test that needs other settings calls Build again with its own configuration.
  void SetUp() override { Build(QuietConfig()); }
  void TearDown() override {
    // These two simulators were given the data folder, so their pending work is waited for before
    // the folder is removed. The null checks cover a Build that stopped before creating them.
    if (attribution)
      attribution->WaitIdle();
    if (analyticsBackend)
      analyticsBackend->WaitIdle();
    engine.reset();
    // The error_code overload keeps a failed removal from throwing out of TearDown; the result is
    // ignored.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  /// (Re)builds the engine and the stand-ins from `config`.
  void Build(sdk::SdkConfig config) {
    // Ends the old engine before the new one is constructed. The assignment further down would
    // otherwise run the new constructor while the old engine still lives.
    engine.reset();
    // The process id separates test processes running side by side and the counter separates
    // builds within one: process 4242 gets orvik_services_4242_0, then orvik_services_4242_1.
    static std::atomic<int> counter{0};
    dataDir = std::filesystem::temp_directory_path() /
              ("orvik_services_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir);
    kelvo::EngineConfig ec;
    ec.headless = true;
    ec.seed = 7;
    ec.dataDir = dataDir.string();
    // Read here, so a test that changes assetsDir must call Build afterwards for it to count.
    ec.assetsDir = assetsDir;
    engine = std::make_unique<kelvo::Engine>(ec);
    // The folder and the headless flag are overwritten whatever the caller passed; `config` is a
    // copy, so the caller's object stays as it was.
    config.dataFolder = dataDir.string();
    config.headless = true;
    ads = std::make_shared<sdk::AdMediationSim>(config.ads, config.seed, true);
    analyticsBackend =
        std::make_shared<sdk::AnalyticsBackendSim>(config.analytics, config.dataFolder);
    crash = std::make_shared<sdk::CrashReporterSim>(config.dataFolder);
    attribution = std::make_shared<sdk::AttributionSim>(config.attribution, config.dataFolder);
    review = std::make_shared<sdk::ReviewSim>(config.review, true);
    device = std::make_shared<sdk::DeviceSim>(config.device);
    // Ownership is shared: the members keep pointing at the installed simulators, so a test can
    // steer and inspect them directly.
    Orvik::HyperCasual::OutsideServices::Current().Replace(
        {ads, analyticsBackend, crash, attribution, review, device});
  }

  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i)
      engine->Step(dt);
  }
  /// Steps until `condition` holds or `maxFrames` pass; true when it held.
  template <class F>
  bool StepUntil(F condition, int maxFrames = 2000, float dt = kDt) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the loop, so the effect of the last step is seen. The default limit of 2000
    // frames at 1/60 is about 33 seconds of engine time.
    for (int i = 0; i < maxFrames; ++i) {
      if (condition())
        return true;
      engine->Step(dt);
    }
    return condition();
  }

  std::filesystem::path dataDir;
  /// The engine's assets folder; empty: the source tree's.
  std::string assetsDir;
  std::unique_ptr<kelvo::Engine> engine;
  std::shared_ptr<sdk::AdMediationSim> ads;
  std::shared_ptr<sdk::AnalyticsBackendSim> analyticsBackend;
  std::shared_ptr<sdk::CrashReporterSim> crash;
  std::shared_ptr<sdk::AttributionSim> attribution;
  std::shared_ptr<sdk::ReviewSim> review;
  std::shared_ptr<sdk::DeviceSim> device;
  // Constructed with the fixture, before SetUp, so lines logged while the engine is being built
  // are recorded too. A second Build does not clear it.
  LogRecorder logs;
};

}  // namespace testing_services

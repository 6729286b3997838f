/*
 * Covers vibration, the store review flow and the window shown when the connection is lost,
 * against simulated device services. A test sets the platform, the failures or the offline state,
 * runs the code, then reads recorded pulses, launches and log lines. Time is driven by hand: a
 * manual clock for vibration, stepped frames for the review and the window. The window is also
 * tested with a missing or broken prefab and in several system languages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/hypercasual/device/NoConnectionWindow.h"
#include "framework/hypercasual/device/StoreReview.h"
#include "framework/hypercasual/device/Vibration.h"
#include "framework/hypercasual/device/Vibrator.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Layers.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Text.h"
#include "support/RecordingAnalytics.h"
#include "support/ServicesFixture.h"

namespace {

using namespace Orvik::HyperCasual;
using testing_support::QuietSdks;
using testing_support::ServicesFixture;

class VibratorTest : public ServicesFixture {
 protected:
  // Call this first in a test: clock stays null until then. The clock is installed after the
  // restart, on the engine that Engine() returns from then on. The engine owns it, and the raw
  // pointer is kept only to set the time.
  void UsePlatform(const std::string& platform, bool hasVibrator = true, bool fails = false) {
    sdk::SdkConfig config = QuietSdks();
    config.device.platform = platform;
    config.device.hasVibrator = hasVibrator;
    config.device.vibratorFails = fails;
    Restart(config);
    auto manual = std::make_unique<kelvo::ManualClock>();
    clock = manual.get();
    Engine().SetClock(std::move(manual));
  }
  std::size_t Pulses() const { return Device().Vibrator()->Pulses().size(); }

  kelvo::ManualClock* clock = nullptr;
};

TEST_F(VibratorTest, PulsesAreAtLeast125MillisecondsApart) {
  UsePlatform("android");
  Vibrator& vibrator = Vibrator::Instance();
  EXPECT_TRUE(vibrator.Enabled());
  // Only the first of these passes, as the others come 50 and 100 ms after it. The call at 1.130
  // is 130 ms after it and passes too.
  for (double t : {1.000, 1.050, 1.100}) {
    clock->Set(t);
    vibrator.VibrateWeak();
  }
  EXPECT_EQ(Pulses(), 1u);
  clock->Set(1.130);
  vibrator.VibrateStrong();
  // A weak pulse lasts 5 and a strong one 100, in the order they were sent.
  EXPECT_EQ(Device().Vibrator()->Pulses(), (std::vector<long long>{5, 100}));
  // A dropped call does not move the window: 1.130 + 0.1 is dropped, 1.255 passes.
  clock->Set(1.230);
  vibrator.VibrateWeak();
  clock->Set(1.255);
  vibrator.VibrateWeak();
  EXPECT_EQ(Pulses(), 3u);
}

TEST_F(VibratorTest, ADesktopHasNoVibratorAndIgnoresEveryCall) {
  UsePlatform("desktop");
  EXPECT_FALSE(Vibration::HasVibrator());
  EXPECT_FALSE(Vibrator::Instance().Enabled());
  Vibrator::Instance().VibrateStrong();
  // Calls to Vibration itself are dropped on a desktop as well, so neither a pattern nor a cancel
  // reaches the vibrator service. The call without arguments takes another path and is counted
  // separately.
  Vibration::Vibrate(std::vector<long long>{10, 20}, -1);
  Vibration::Cancel();
  EXPECT_EQ(Pulses(), 0u);
  EXPECT_EQ(Device().Vibrator()->Cancels(), 0);
  // The engine's handheld vibration works anywhere.
  Vibration::Vibrate();
  EXPECT_EQ(Device().HandheldVibrations(), 1);
}

TEST_F(VibratorTest, APhoneWithoutVibratorIsStillAskedForPulses) {
  UsePlatform("android", false);
  // Enabled only reports whether a vibrator exists and does not block calls. On android the
  // request is still sent, whereas the desktop platform drops it.
  EXPECT_FALSE(Vibrator::Instance().Enabled());
  Vibrator::Instance().VibrateWeak();
  EXPECT_EQ(Pulses(), 1u);
}

TEST_F(VibratorTest, AFailingServiceIsLoggedAndReportedNeverThrown) {
  UsePlatform("ios", true, false);
  Vibrator& vibrator = Vibrator::Instance();
  int errors = 0;
  vibrator.OnError = [&](const std::exception&) { ++errors; };
  // The failure is switched on after the vibrator has been obtained, so it is the pulse itself
  // that fails. The error then has to reach both the log and OnError, once.
  Device().Vibrator()->SetFails(true);
  EXPECT_NO_THROW(vibrator.VibrateWeak());
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Exception, "bridge call failed"));
  EXPECT_FALSE(Vibration::HasVibrator());  // a failing bridge reads as no vibrator
}

// One run of the review flow: the two simulated results, the complete log expected and how often
// the review was launched. The log is compared as a whole, so an extra, missing or reordered line
// fails, and the texts must match the logged strings exactly.
struct ReviewCase {
  const char* name;
  std::string requestError;
  std::string launchError;
  std::vector<std::pair<kelvo::LogLevel, std::string>> lines;
  int launches;
};

class StoreReviewFlowTest : public ServicesFixture,
                            public ::testing::WithParamInterface<ReviewCase> {};

/// A component that only runs routines.
class Runner : public kelvo::Component {
  KELVO_COMPONENT(Runner, kelvo::Component)
};

TEST_P(StoreReviewFlowTest, TheFlowLogsEachStepAndAlwaysEnds) {
  const ReviewCase& c = GetParam();
  sdk::SdkConfig config = QuietSdks();
  config.review.requestError = c.requestError;
  config.review.launchError = c.launchError;
  Restart(config);
  // Lines logged during the restart would otherwise be compared with the flow's own.
  logs.Clear();
  auto* runner = kelvo::GameObject::Create("Runner")->AddComponent<Runner>();
  bool completed = false;
  StoreReview::RequestReview(*runner, [&] { completed = true; });
  // The limit of 30 frames turns a flow that never calls back into a failure instead of a hang.
  ASSERT_TRUE(FramesUntil([&] { return completed; }, 30)) << c.name;
  EXPECT_EQ(Review().Launches(), c.launches);
  std::vector<std::pair<kelvo::LogLevel, std::string>> lines;
  for (const auto& l : logs.Lines())
    lines.emplace_back(l.level, l.message);
  EXPECT_EQ(lines, c.lines) << c.name;
}

// A request error ends the flow before the launch, so there is no launch and no end line. A launch
// error still counts as one launch and is followed by the end line with the error's name. In all
// three cases the callback has to run.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreReviewFlowTest,
    ::testing::Values(ReviewCase{"ok",
                                 "NoError",
                                 "NoError",
                                 {{kelvo::LogLevel::Info, "CoAndroidReview: RequestReviewFlow()"},
                                  {kelvo::LogLevel::Info, "CoAndroidReview: LauncheReviewFlow()"},
                                  {kelvo::LogLevel::Info, "CoAndroidReview end : NoError"}},
                                 1},
                      ReviewCase{
                          "request_error",
                          "PlayStoreNotFound",
                          "NoError",
                          {{kelvo::LogLevel::Info, "CoAndroidReview: RequestReviewFlow()"},
                           {kelvo::LogLevel::Error, "RequestReviewFlow Error: PlayStoreNotFound"}},
                          0},
                      ReviewCase{"launch_error",
                                 "NoError",
                                 "InternalError",
                                 {{kelvo::LogLevel::Info, "CoAndroidReview: RequestReviewFlow()"},
                                  {kelvo::LogLevel::Info, "CoAndroidReview: LauncheReviewFlow()"},
                                  {kelvo::LogLevel::Error, "LaunchReviewFlow Error: InternalError"},
                                  {kelvo::LogLevel::Info, "CoAndroidReview end : InternalError"}},
                                 1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Gives each test a fresh window with a tolerance of 3 seconds. The window is advanced by hand
// with the same step as the engine, so tests control how long it has been offline.
class NoConnectionWindowTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    window = NoConnectionWindow::Instantiate(nullptr);
    window->ManualStart(3);
  }
  /// Steps the engine and the window together for `seconds`.
  void Run(float seconds, float dt = 0.02f) {
    // Adding 0.5 rounds to the nearest whole count, so a quotient just under a whole number does
    // not lose a frame. Run(0.02f) gives 1.5, cut to one step.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Engine().Step(dt);
      window->ManualUpdate(dt);
    }
  }

  NoConnectionWindow* window = nullptr;
};

TEST_F(NoConnectionWindowTest, StartsHiddenAndShowsOnlyPastTheTolerance) {
  EXPECT_FALSE(window->Visible());
  EXPECT_FLOAT_EQ(window->TorrelanceSeconds(), 3.f);
  // Online: nothing, no log.
  EXPECT_FALSE(window->TryShow());
  EXPECT_FALSE(logs.Contains(kelvo::LogLevel::Info, "CheckConnection"));
  Device().SetOffline(true);
  // 0.25 has an exact binary form and 0.02 does not, so eight steps make exactly 2 s and the
  // logged count below is sure to be 2.
  Run(2.f, 0.25f);  // steps that sum exactly to the check interval
  EXPECT_FALSE(window->TryShow());
  EXPECT_TRUE(logs.Contains(kelvo::LogLevel::Info, "CheckConnection : 2 <> 3"));
  Run(2.f, 0.25f);
  // Four seconds offline are now past the tolerance of 3, where two were not.
  EXPECT_TRUE(window->TryShow());
  EXPECT_TRUE(window->Visible());
  EXPECT_FLOAT_EQ(window->AnimGoal(), 1.f);
  Run(0.5f);
  EXPECT_NEAR(window->DimmerAlpha(), 0.5f, 0.01f);
  EXPECT_NEAR(window->FrameScale(), 0.75f, 0.01f);
  const kelvo::Color icon = window->IconColor();
  EXPECT_GE(icon.r, 0.f);
  EXPECT_LE(icon.r, 0.4f);
  EXPECT_EQ(icon.a, 1.f);
}

TEST_F(NoConnectionWindowTest, FadesOutAboutHalfASecondAfterTheConnectionReturns) {
  Device().SetOffline(true);
  Run(4.f);
  ASSERT_TRUE(window->TryShow());
  Run(1.f);
  // Online again between checks: the window waits for the next check, then fades.
  Device().SetOffline(false);
  float seconds = 0.f;
  // Steps one frame at a time, so the measured time is exact to about 0.02 s. The 5 second limit
  // ends the loop if the window never fades.
  while (window->Visible() && seconds < 5.f) {
    Run(0.02f);
    seconds += 0.02f;
  }
  EXPECT_FALSE(window->Visible());
  // Being online again clears the time counted as offline, so the next outage starts from zero.
  EXPECT_FLOAT_EQ(window->Disconnection(), 0.f);
  // At most one check interval, then e^(-16 t) < 1/512 takes about 0.39 s.
  EXPECT_GT(seconds, 0.35f);
  EXPECT_LT(seconds, 1.45f);
}

TEST_F(NoConnectionWindowTest, TheShowRoutineWaitsUntilTheWindowIsGone) {
  Device().SetOffline(true);
  Run(4.f);
  auto* runner = kelvo::GameObject::Create("Runner")->AddComponent<Runner>();
  auto handle = runner->StartRoutine(window->CoTryShow());
  Run(3.f);
  // The routine lasts as long as the window is up, so a caller can wait on it before going on.
  EXPECT_TRUE(handle.IsRunning());
  Device().SetOffline(false);
  // Two seconds cover the longest fade allowed in the test above, 1.45 s.
  Run(2.f);
  EXPECT_FALSE(handle.IsRunning());
  // Online: ends at once.
  auto again = runner->StartRoutine(window->CoTryShow());
  // No frame is stepped between starting and checking, so the routine must finish within
  // StartRoutine itself.
  EXPECT_FALSE(again.IsRunning());
}

TEST_F(NoConnectionWindowTest, TheWindowIsTheAuthoredPrefab) {
  // The layer is set only by the authored file.
  EXPECT_EQ(window->gameObject().Layer(), kelvo::Layers::kUI);
  ASSERT_NE(window->text.Get(), nullptr);
  EXPECT_EQ(window->text.Get()->Layer(), kelvo::Layers::kUI);
  EXPECT_NE(window->gameObject().GetComponent<kelvo::ui::CanvasGroup>(), nullptr);
  const auto* label = window->text.Get()->GetComponent<kelvo::ui::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->FontSize(), 48);
  // A failed load logs an error with this path and falls back to a window built in code, so its
  // absence shows that the file was used.
  EXPECT_FALSE(logs.Contains(kelvo::LogLevel::Error, NoConnectionWindow::kPrefabPath));
}

struct BrokenPrefabCase {
  const char* name;
  const char* contents;  // nullptr: no file
};

class NoConnectionFallbackTest : public ServicesFixture,
                                 public ::testing::WithParamInterface<BrokenPrefabCase> {};

TEST_P(NoConnectionFallbackTest, AMissingOrBadPrefabIsBuiltInCodeAfterOneError) {
  // The process id and the case name keep runs going on at the same time out of each other's
  // folders.
  const std::filesystem::path assets =
      std::filesystem::temp_directory_path() /
      ("orvik_assets_" + std::to_string(::getpid()) + "_" + GetParam().name);
  std::filesystem::create_directories(assets / "Orvik/Prefabs");
  if (GetParam().contents) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the engine restarts on the new folder.
    std::ofstream(assets / "Orvik/Prefabs/NoConnectionWindow.prefab.json") << GetParam().contents;
  }
  kelvo::EngineConfig engine = env.Config();
  engine.assetsDir = assets.string();
  Restart(engine, QuietSdks());
  // Clearing after the restart leaves only what Instantiate logs, so the checks below can demand
  // one error and nothing else.
  logs.Clear();
  NoConnectionWindow* window = NoConnectionWindow::Instantiate(nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(logs.Count(kelvo::LogLevel::Error, NoConnectionWindow::kPrefabPath), 1);
  EXPECT_EQ(logs.Lines().size(), 1u);
  // The code-built window works the same way.
  window->ManualStart(0);
  EXPECT_FALSE(window->Visible());
  Device().SetOffline(true);
  for (int i = 0; i < 60; ++i)
    window->ManualUpdate(0.02f);
  EXPECT_TRUE(window->TryShow());
  EXPECT_EQ(window->text.Get()->GetComponent<kelvo::ui::Text>()->GetText(),
            "Can't load data\nCheck your connection");
  std::error_code ec;
  // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
  std::filesystem::remove_all(assets, ec);
}

// Four ways for the load to fail: no file, JSON that breaks off, a field the window does not have,
// and a valid prefab without the window component. The last two parse correctly, so a syntax check
// alone would not catch them.
INSTANTIATE_TEST_SUITE_P(Cases, NoConnectionFallbackTest,
                         ::testing::Values(BrokenPrefabCase{"missing", nullptr},
                                           BrokenPrefabCase{"bad_json", "{\"name\": "},
                                           BrokenPrefabCase{
                                               "unknown_field",
                                               R"({"components": [{"type": "NoConnectionWindow",
                                           "fields": {"nope": 1}}]})"},
                                           BrokenPrefabCase{"no_window", R"({"name": "Empty"})"}),
                         [](const auto& c) { return std::string(c.param.name); });

struct LanguageCase {
  SystemLanguage language;
  const char* text;
};

// Builds on the window fixture, so its window exists before the test body sets the language. The
// message therefore cannot be fixed when the window is created.
class NoConnectionTextTest : public NoConnectionWindowTest,
                             public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(NoConnectionTextTest, TheMessageFollowsTheSystemLanguage) {
  Device().SetLanguage(GetParam().language);
  Device().SetOffline(true);
  // Four seconds pass the fixture's tolerance of 3, so TryShow is able to show the window.
  Run(4.f);
  ASSERT_TRUE(window->TryShow());
  EXPECT_EQ(window->MessageText(), GetParam().text);
}

// Chinese and ChineseSimplified share one text, while ChineseTraditional gets the same English
// text as English.
INSTANTIATE_TEST_SUITE_P(
    Languages, NoConnectionTextTest,
    ::testing::Values(
        LanguageCase{SystemLanguage::Japanese, "データを読み込めません\n接続を確認してください"},
        LanguageCase{SystemLanguage::Chinese, "读取数据失败\n请检查您的网络连接状态"},
        LanguageCase{SystemLanguage::ChineseSimplified, "读取数据失败\n请检查您的网络连接状态"},
        LanguageCase{SystemLanguage::ChineseTraditional, "Can't load data\nCheck your connection"},
        LanguageCase{SystemLanguage::English, "Can't load data\nCheck your connection"}));

}  // namespace

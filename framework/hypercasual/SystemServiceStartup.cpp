// SystemService: start-up, the start routine, the per-frame update, the log callback and the
// install time.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "framework/hypercasual/BuildNumber.h"
#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/TextFormat.h"
#include "framework/hypercasual/abtest/AbTest.h"
#include "framework/hypercasual/ads/AdService.h"
#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/analytics/FirebaseWrapper.h"
#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "framework/hypercasual/attribution/CpiTestKit.h"
#include "framework/hypercasual/debug/DebugMenuBase.h"
#include "framework/hypercasual/debug/FpsView.h"
#include "framework/hypercasual/debug/HiddenCommand.h"
#include "framework/hypercasual/device/NoConnectionWindow.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "framework/hypercasual/save/SaveDataPathUtil.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/resources/TextAsset.h"
#include "kelvo/storage/AtomicFile.h"
#include "kelvo/storage/Preferences.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"

namespace Orvik::HyperCasual {

// What the log callback shares with the main thread. The callback holds it by shared pointer, so
// it stays valid for a notification that is still running when the service goes.
struct SystemService::LogInbox {
  std::mutex mutex;
  std::string lastError;
  kelvo::Engine* engine = nullptr;  // null once the service is gone
  kelvo::ObjectId owner;
};

namespace {

std::string UtcText(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
  return buf;
}

// Set while an exception is being reported, so the report's own error line is not taken as the
// last error.
thread_local bool reportingException = false;

std::int64_t NowUnixMs() {
  if (kelvo::Engine* e = kelvo::Engine::Current())
    return e->GetClock().UnixMilliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A framework record that does not parse is kept beside the preferences before a fresh one
// replaces it.
void KeepDamagedRecord(const std::string& text) {
  kelvo::AtomicFile::KeepDamaged(kelvo::Application::PersistentDataPath() + "/SaveData", text,
                                 "(the framework record) is damaged");
}

}  // namespace

SystemService::SystemService() : logInbox_(std::make_shared<LogInbox>()) {}

SystemService::SystemService(const SystemService& other)
    : kelvo::Component(other),
      reviewRequestTimeInSeconds(other.reviewRequestTimeInSeconds),
      resolutionSettings(other.resolutionSettings),
      hiddenCommand(other.hiddenCommand),
      soundManager(other.soundManager),
      canvasTransform(other.canvasTransform),
      debugMenuTemplate(other.debugMenuTemplate),
      adService(other.adService),
      cpiTestKit(other.cpiTestKit),
      canvas(other.canvas),
      levelButtonsRoot(other.levelButtonsRoot),
      prevLevelButton(other.prevLevelButton),
      nextLevelButton(other.nextLevelButton),
      logInbox_(std::make_shared<LogInbox>()) {}

SystemService::~SystemService() {
  UnsubscribeAll();
}

void SystemService::OnDestroy() {
  UnsubscribeAll();
  // Events still waiting for the backend go to the next start, not to nowhere.
  if (analytics_)
    analytics_->KeepQueue(SaveDataPathUtil::MakeFullPath(kAnalyticsQueueFile));
}

void SystemService::UnsubscribeAll() {
  if (logSubscription_ != 0) {
    kelvo::Log::Unsubscribe(logSubscription_);
    logSubscription_ = 0;
  }
  {
    std::lock_guard lock(logInbox_->mutex);
    logInbox_->engine = nullptr;
  }
  if (lowMemoryListener_ != 0) {
    kelvo::Application::RemoveListener(lowMemoryListener_);
    lowMemoryListener_ = 0;
  }
}

void SystemService::ManualStart(std::vector<AbTestEntry> abTestEntries,
                                std::function<void()> onTestGroupAssign) {
  if (manualStarted_) {
    kelvo::Log::Warning("SystemService.ManualStart: already started; ignored");
    return;
  }
  manualStarted_ = true;

  // The A/B entries, the attribution wrapper and the analytics queue saved by the last run.
  lastSetAbTestEntries_ = std::move(abTestEntries);
  if (CpiTestKit* kit = cpiTestKit.Get())
    adjust_ = kit->GetAdjustWrapper();
  analytics_ = std::make_shared<Analytics>(adjust_);
  analytics_->RestoreQueue(SaveDataPathUtil::MakeFullPath(kAnalyticsQueueFile));

  // The frame rate follows the display's refresh rate.
  const double refresh = static_cast<double>(kelvo::Screen::RefreshRateNumerator()) /
                         static_cast<double>(kelvo::Screen::RefreshRateDenominator());
  kelvo::Application::SetTargetFrameRate(static_cast<int>(refresh + 0.5));
  kelvo::Log::Info("SystemService.ManualStart: refreshRate=" +
                   std::to_string(kelvo::Application::TargetFrameRate()));

  // The display itself, not a rendering size set earlier: the base of the adaptive resolution.
  physicalWidth_ = kelvo::Screen::NativeWidth();
  physicalHeight_ = kelvo::Screen::NativeHeight();
  physicalDpi_ = kelvo::Screen::Dpi();

  // The hidden code opens the debug menu.
  if (HiddenCommand* hc = hiddenCommand.Get()) {
    hc->onMatch = [self = kelvo::Ref<SystemService>(this)] {
      if (self)
        self->ShowDebugMenu();
    };
  }

  // The saved record; without one (or with a damaged one) this is a first open.
  const std::string stored = kelvo::Preferences::GetString(playerPrefsSaveDataKey, "");
  kelvo::Log::Info("SaveData: " + stored);
  std::optional<SaveData> loaded;
  if (!stored.empty()) {
    std::string error;
    loaded = SaveData::FromJson(stored, &error);
    if (!loaded) {
      kelvo::Log::Exception(error);
      KeepDamagedRecord(stored);
    }
  }
  if (!loaded) {
    saveData_ = std::make_unique<SaveData>(resolutionSettings.defaultUrpDpi, false);
    saveData_->firstOpenTime = UtcText(NowUnixMs());
    analytics_->SetUserProperty({{"start_version", kelvo::Application::Version()}});
    analytics_->AddEvent("ov_first_open", {Param("install_time", InstallTime())});
  } else {
    saveData_ = std::make_unique<SaveData>(std::move(*loaded));
    saveData_->Verify(resolutionSettings.defaultUrpDpi);
  }

  // The resolution of the record; a changed dpi is saved at once.
  const float dpi =
      ApplyResolution(saveData_->urpDpi, saveData_->msaa, saveData_->shadowCascadeEnabled);
  if (dpi != saveData_->urpDpi) {
    saveData_->urpDpi = dpi;
    Save();
  }

  // A/B groups: drawn once per install, then told to the registry on every start.
  if (!saveData_->testGroupAssigned) {
    InitializeAbTests(lastSetAbTestEntries_);
    if (onTestGroupAssign)
      onTestGroupAssign();
  }
  NotifyAbTestRegistry();

  // Exceptions in the log become analytics events and crash reports; low memory unloads.
  SubscribeLog();
  if (lowMemoryListener_ != 0)
    kelvo::Application::RemoveListener(lowMemoryListener_);
  lowMemoryListener_ = kelvo::Application::OnLowMemory([self = kelvo::Ref<SystemService>(this)] {
    if (self)
      self->OnLowMemory();
  });

  // The debug menu's level-move buttons, hidden until the menu shows them.
  const kelvo::Ref<SystemService> self(this);
  if (kelvo::ui::Button* b = prevLevelButton.Get()) {
    b->OnClick().AddListener([self] {
      if (self && self->OnPrevLevelButton)
        self->OnPrevLevelButton();
    });
  }
  if (kelvo::ui::Button* b = nextLevelButton.Get()) {
    b->OnClick().AddListener([self] {
      if (self && self->OnNextLevelButton)
        self->OnNextLevelButton();
    });
  }
  if (kelvo::GameObject* root = levelButtonsRoot.Get())
    root->SetActive(false);

  // Sound, then the routine that waits for the ad SDK and starts analytics behind it.
  if (SoundManager* sm = soundManager.Get())
    sm->ManualStart();
  StartRoutine(CoStartRoutine());
}

kelvo::Routine SystemService::CoStartRoutine() {
  const kelvo::Ref<SystemService> self(this);
  std::shared_ptr<AdKeys> adKeys = AdKeys::Instantiate();
  if (AdService* ads = adService.Get()) {
    co_await ads->CoStart(this, analytics_, adKeys);
  } else {
    kelvo::Log::Warning("SystemService: no ad service; analytics start without it");
  }
  if (!self)
    co_return;
  if (AdjustWrapper* adjust = adjust_.Get())
    adjust->OnMaxSdkInitialized();

  const bool inChina = adService ? adService->IsInChina() : false;
  firebase_ = std::make_shared<FirebaseWrapper>(inChina);
  analytics_->SetFirebase(firebase_);

  std::vector<std::pair<std::string, std::string>> groups;
  for (std::size_t i = 0; i < saveData_->testGroupValues.size(); ++i) {
    groups.emplace_back("test_group_" + std::to_string(i), saveData_->testGroupValues[i]);
  }
  analytics_->SetUserProperty(std::move(groups));

  if (kBuildNumber[0] != '\0') {
    buildVersion_ = AbTestValueList::ToInt(kBuildNumber, 0);  // this build's own number
  } else {
    std::string error;
    auto version = std::static_pointer_cast<kelvo::TextAsset>(kelvo::Resources::LoadUntyped(
        std::type_index(typeid(kelvo::TextAsset)), kBuildVersionResource, &error));
    if (version) {
      buildVersion_ = AbTestValueList::ToInt(std::string(version->Text()), 0);
    } else {
      kelvo::Log::Warning("SystemService: no build number: " + error);
    }
  }
  started_ = true;
}

void SystemService::Update() {
  if (!manualStarted_)
    return;
  const float dt = std::min(kelvo::Time::UnscaledDeltaTime(), kelvo::Time::MaximumDeltaTime());
  if (SoundManager* sm = soundManager.Get())
    sm->ManualUpdate(dt);

  AdService* ads = adService.Get();
  if (!(ads && ads->Playing())) {
    saveData_->totalPlayTime += dt;
    const float threshold = resolutionSettings.resolutionUpdateTimeThreshold;
    if (levelTime_ < threshold && threshold <= levelTime_ + dt) {
      TryChangeResolution(static_cast<double>(levelTime_) * 1000.0 / levelFrames_, true);
    }
    levelTime_ += dt;
    levelFrames_ += 1;
    interstitialTimer_ += dt;
  }

  if (ads)
    ads->ManualUpdate();
  analytics_->ManualUpdate();

  if (NoConnectionWindow* w = noConnectionWindow_.Get())
    w->ManualUpdate(dt);
  UpdateCanvas();

  if (AdjustWrapper* adjust = adjust_.Get())
    static_cast<void>(adjust->TryReportOneAttribution(*analytics_));  // at most one a frame
}

void SystemService::UpdateCanvas() {
  kelvo::ui::Canvas* c = canvas.Get();
  if (!c)
    return;
  const AdService* ads = adService.Get();
  const NoConnectionWindow* window = noConnectionWindow_.Get();
  const DebugMenuBase* menu = debugMenu_.Get();
  const kelvo::GameObject* buttons = levelButtonsRoot.Get();
  const FpsView* fps = fpsView_.Get();
  const bool visible = (ads && ads->AnyVisible()) || (window && window->Visible()) ||
                       (menu && menu->Visible()) || (buttons && buttons->ActiveSelf()) ||
                       (fps && fps->Visible());
  if (c->Enabled() != visible)
    c->SetEnabled(visible);
}

std::string SystemService::LastError() const {
  std::lock_guard lock(logInbox_->mutex);
  return logInbox_->lastError;
}

void SystemService::SubscribeLog() {
  if (logSubscription_ != 0)
    kelvo::Log::Unsubscribe(logSubscription_);
  {
    std::lock_guard lock(logInbox_->mutex);
    logInbox_->engine = kelvo::Engine::Current();
    logInbox_->owner = Id();
  }
  std::weak_ptr<LogInbox> weak = logInbox_;
  logSubscription_ = kelvo::Log::Subscribe(
      [weak](kelvo::LogLevel level, const std::string& message, const std::string& stack) {
        if (level != kelvo::LogLevel::Error && level != kelvo::LogLevel::Exception)
          return;
        if (reportingException)
          return;  // the report's own log line
        std::shared_ptr<LogInbox> inbox = weak.lock();
        if (!inbox)
          return;
        std::unique_lock lock(inbox->mutex);
        inbox->lastError = message;
        if (level != kelvo::LogLevel::Exception || !inbox->engine)
          return;
        kelvo::Engine* engine = inbox->engine;
        const kelvo::ObjectId owner = inbox->owner;
        auto report = [owner, message, stack] {
          auto self = kelvo::Ref<SystemService>::FromId(owner);
          if (self)
            self->OnException(message, stack);
        };
        if (!engine->IsMainThread()) {
          // Posted under the lock: the service (and with it the engine) cannot go meanwhile.
          engine->Queue().Post(std::move(report));
          return;
        }
        lock.unlock();
        report();
      });
}

std::vector<std::string> SystemService::SplitStackTrace(const std::string& stackTrace) {
  constexpr std::size_t kMaxPieces = 8;
  std::vector<std::string> pieces;
  std::size_t pos = 0;
  while (pos < stackTrace.size()) {
    if (stackTrace[pos] == '\n') {
      ++pos;
      continue;
    }
    if (pieces.size() + 1 == kMaxPieces) {
      pieces.push_back(stackTrace.substr(pos));
      break;
    }
    const std::size_t end = stackTrace.find('\n', pos);
    const std::size_t stop = end == std::string::npos ? stackTrace.size() : end;
    pieces.push_back(stackTrace.substr(pos, stop - pos));
    pos = stop;
  }
  return pieces;
}

void SystemService::OnException(const std::string& logString, const std::string& stackTrace) {
  try {
    OutsideServices::Current().CrashReporter().LogException(logString + "\n" + stackTrace);
  } catch (const std::exception& e) {
    kelvo::Log::Warning(std::string("SystemService: crash report failed: ") + e.what());
  }
  const std::vector<std::string> pieces = SplitStackTrace(stackTrace);
  std::vector<Param> params;
  params.emplace_back("message", logString);
  std::string text = "Send Error to Firebase: " + logString + "\n";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string name = "trace" + std::to_string(i + 1);
    params.emplace_back(name, pieces[i]);
    text += "\t" + name + ": " + pieces[i] + "\n";
  }
  reportingException = true;
  kelvo::Log::Error(text);
  reportingException = false;
  if (analytics_)
    analytics_->AddEvent("ov_exception", std::move(params));
}

void SystemService::OnLowMemory() {
  kelvo::Resources::UnloadUnusedAssets();
}

std::int64_t SystemService::GetDirectoryCreateTimestamp(const std::string& path) {
  kelvo::Log::Info("GetDirectoryCreateTimestamp : " + path);
  try {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec))
      return 0;
    std::int64_t seconds = 0;
#ifdef STATX_BTIME
    struct statx stx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &stx) == 0) {
      seconds = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_mtime.tv_sec;
    } else
#endif
    {  // no birth time (or no statx, as in the browser): the last modification
      struct stat st {};
      if (stat(path.c_str(), &st) != 0)
        return 0;
      seconds = st.st_mtime;
    }
    const std::int64_t micros = seconds * 1000000;
    kelvo::Log::Info("\t" + UtcText(seconds * 1000) + " -> " + std::to_string(micros));
    return micros;
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("GetDirectoryCreateTimestamp: ") + e.what());
    return 0;
  }
}

std::int64_t SystemService::InstallTime() {
  // Headless, the install is dated by the simulated clock's start (whole seconds, as a folder's
  // date), so a repeated run reports the same time on any machine.
  kelvo::Engine* e = kelvo::Engine::Current();
  if (e && e->Config().headless) {
    return e->GetClock().StartUnixMilliseconds() / 1000 * 1000000;
  }
  return GetInstallTimestamp();
}

std::int64_t SystemService::GetInstallTimestamp() {
  std::int64_t best = kNoInstallTime;
  try {
    namespace fs = std::filesystem;
    const fs::path data = kelvo::Application::DataPath();
    const fs::path streaming = kelvo::Application::StreamingAssetsPath();
    const fs::path folders[] = {data.parent_path(), streaming.parent_path(), data, streaming};
    for (const fs::path& folder : folders) {
      const std::int64_t t = GetDirectoryCreateTimestamp(folder.string());
      if (t != 0 && t < best)
        best = t;
    }
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("GetInstallTimestamp: ") + e.what());
  }
  return best;
}

void SystemService::InitNoConnectionWindow(int torrelanceSeconds) {
  if (noConnectionWindow_)
    return;
  kelvo::GameObject* parent = canvasTransform.Get();
  NoConnectionWindow* w = NoConnectionWindow::Instantiate(parent ? &parent->transform() : nullptr);
  if (!w)
    return;
  w->ManualStart(torrelanceSeconds);
  noConnectionWindow_ = w;
}

}  // namespace Orvik::HyperCasual

#pragma once
// The framework's central service: one component for the whole run, under the framework's
// overlay canvas. The game's entry calls ManualStart once; the engine then calls its per-frame
// update. It owns and wires every app service (analytics queue, ads, attribution, A/B groups,
// adaptive resolution, sound, haptics, no-connection window, debug menu) and keeps the
// framework record `SaveData` in the preference store under playerPrefsSaveDataKey.
//
// Threads: everything runs on the main thread except the log callback, which any thread may
// raise. An exception logged on another thread is handed to the main thread through the
// engine's hand-off queue and reaches the analytics queue at the start of the next frame; the
// last error text is kept under a lock.
//
// Its parts live in several sources: SystemServiceStartup.cpp (start-up, per-frame update, log
// callback, install time), SystemServiceAds.cpp, SystemServiceResolution.cpp,
// SystemServiceLevels.cpp and SystemServiceSave.cpp (record, A/B groups, user data).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/hypercasual/IVibrator.h"
#include "framework/hypercasual/SaveData.h"
#include "framework/hypercasual/abtest/AbTestValueList.h"
#include "framework/hypercasual/analytics/AnalyticsRecords.h"
#include "framework/hypercasual/resolution/AdaptiveResolution.h"
#include "framework/hypercasual/resolution/ResolutionSettings.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/routine/Routine.h"
#include "kelvo/storage/JsonUtility.h"

namespace kelvo::ui {
class Canvas;
class Button;
}  // namespace kelvo::ui

namespace Orvik::HyperCasual {

class AdService;
class AdjustWrapper;
class Analytics;
class CpiTestKit;
class DebugMenuBase;
class FirebaseWrapper;
class FpsView;
class HiddenCommand;
class NoConnectionWindow;
class SoundManager;

class SystemService : public kelvo::Component, public IVibrator {
  KELVO_COMPONENT(SystemService, kelvo::Component)

  /// One A/B test as the game declares it (the same fields as the framework's AbTestEntry).
  struct AbTestEntry {
    /// An entry with the two variants "on" and "off", in that order.
    static AbTestEntry CreateBool(int index, std::string prefix) {
      return AbTestEntry{index, std::move(prefix), {"on", "off"}};
    }
    /// Slot in the stored group list: 0 to 99.
    int index = 0;
    std::string prefix;
    std::vector<std::string> values;
  };

  static constexpr const char* playerPrefsSaveDataKey = "Orvik.HyperCasual.SystemService.SaveData";
  static constexpr const char* kBuildVersionResource = "Orvik/buildVersion";
  static constexpr const char* kFpsViewResource = "Orvik/Prefabs/FpsView";
  /// GetInstallTimestamp when no folder could be dated.
  static constexpr std::int64_t kNoInstallTime = INT64_MAX;
  /// In the data folder: analytics events a run quit before it could send, for the next start.
  static constexpr const char* kAnalyticsQueueFile = "analytics-queue.json";

  SystemService();
  SystemService(const SystemService& other);
  ~SystemService() override;

  // Authored fields (scene data).
  /// Seconds of total play after which the store review may replace an interstitial.
  int reviewRequestTimeInSeconds = 1200;
  ResolutionSettings resolutionSettings;
  kelvo::Ref<HiddenCommand> hiddenCommand;
  kelvo::Ref<SoundManager> soundManager;
  /// Parent of the debug menu, frame-rate view and no-connection window.
  kelvo::Ref<kelvo::GameObject> canvasTransform;
  /// Template of the debug menu, copied on first use (a prefab template or a scene object).
  kelvo::Ref<DebugMenuBase> debugMenuTemplate;
  kelvo::Ref<AdService> adService;
  kelvo::Ref<CpiTestKit> cpiTestKit;
  /// The framework's overlay canvas; enabled only while something on it is visible.
  kelvo::Ref<kelvo::ui::Canvas> canvas;
  kelvo::Ref<kelvo::GameObject> levelButtonsRoot;
  kelvo::Ref<kelvo::ui::Button> prevLevelButton;
  kelvo::Ref<kelvo::ui::Button> nextLevelButton;

  /// Set by the game; invoked when the matching debug button is clicked. May be empty.
  std::function<void()> OnPrevLevelButton;
  std::function<void()> OnNextLevelButton;

  // Start-up (SystemServiceStartup.cpp).
  /// Loads or creates the record, applies the resolution, draws the A/B groups on the first run
  /// (then calls `onTestGroupAssign`, may be empty), starts the sound manager and the start
  /// routine (which waits for the ad SDK). Once, on the main thread.
  void ManualStart(std::vector<AbTestEntry> abTestEntries = {},
                   std::function<void()> onTestGroupAssign = {});
  /// Creates the no-connection window under canvasTransform with a tolerance in seconds.
  void InitNoConnectionWindow(int torrelanceSeconds);
  /// Build number from the text resource "Orvik/buildVersion"; 0 when absent or not a number.
  int BuildVersion() const { return buildVersion_; }
  /// Text of the last error or exception logged on any thread. Any thread.
  std::string LastError() const;
  /// The start routine has finished (the ad SDK is up, the analytics backend exists).
  bool Started() const { return started_; }
  /// Install time, microseconds since 1970 at whole seconds: the oldest folder of the app's data
  /// and streaming-assets folders and their parents; kNoInstallTime when none can be dated.
  static std::int64_t GetInstallTimestamp();
  /// The first open's "install_time": GetInstallTimestamp, or headless the simulated clock's start.
  static std::int64_t InstallTime();
  /// A folder's birth time (its modification time where the file system records no birth
  /// time), microseconds since 1970 at whole seconds; 0 when missing or unreadable.
  static std::int64_t GetDirectoryCreateTimestamp(const std::string& path);
  /// Splits a stack trace at line feeds into at most 8 non-empty pieces; the eighth keeps the
  /// rest of the text.
  static std::vector<std::string> SplitStackTrace(const std::string& stackTrace);

  // Record (SystemServiceSave.cpp).
  /// Writes the record and flushes the store; refused (logged) after ResetSaveData.
  void Save();
  /// Replaces the record by a new one with freshly drawn A/B groups; refused without entries.
  /// Afterwards Save refuses until the app restarts. True when the reset took place.
  bool ResetSaveData();
  /// Removes the stored key; the next Save writes it again.
  void DeleteSaveData();
  bool HasUserData() const;
  /// The game's record as JSON inside the framework record, then Save. False (logged) on error.
  template <class T>
  [[nodiscard]] bool SaveUserData(const T& data) {
    try {
      return StoreUserData(kelvo::JsonUtility::ToJson(data));
    } catch (const std::exception& e) {
      kelvo::Log::Exception(std::string("SystemService.SaveUserData: ") + e.what());
      return false;
    }
  }
  /// The game's record, or a default one when none is stored or it cannot be read (logged).
  template <class T>
  T LoadUserData() const {
    T data{};
    if (!HasUserData())
      return data;
    std::string error;
    if (!kelvo::JsonUtility::FromJson(saveData_->userData, data, &error)) {
      kelvo::Log::Exception("SystemService.LoadUserData: " + error);
      return T{};
    }
    return data;
  }
  /// Play time summed over all runs, seconds; 0 before the record exists.
  double GetTotalPlayTime() const { return saveData_ ? saveData_->totalPlayTime : 0.0; }
  /// The record (nullptr before ManualStart).
  const SaveData* GetSaveData() const { return saveData_.get(); }
  /// A new view over the stored A/B groups.
  AbTestValueList GetAbTestValueList() const;
  /// Empties the stored groups and draws them anew (debug menu).
  void DebugResetAbTestEntries(const std::vector<AbTestEntry>& abTestEntries);

  // Haptics.
  IVibrator& Vibrator() { return *this; }
  bool HasVibrator() const override;
  bool VibrationEnabled() const override;
  void SetEnableVibration(bool enabled) override;
  void VibrateWeak() override;
  void VibrateStrong() override;
  kelvo::Ref<SoundManager> GetSoundManager() const { return soundManager; }

  // Debug pieces (SystemServiceStartup.cpp).
  /// Creates the debug menu from its template on first call, then shows it.
  void ShowDebugMenu();
  /// Creates the frame-rate view from "Orvik/Prefabs/FpsView" on first enable; shows or hides it.
  void SetEnableFpsView(bool enabled);
  void SetEnableLevelMoveDebug(bool enabled);
  void RequestInAppReviewForDebug();
  DebugMenuBase* GetDebugMenu() const;
  FpsView* GetFpsView() const;

  // Advertisements (SystemServiceAds.cpp).
  bool RewardedReady() const;
  bool InterstitialReady() const;
  bool AdPlaying() const;
  bool LastRewardedReceived() const;
  /// Whether the last CoTryShowInterstitial showed an ad.
  bool LastInterstitialShown() const { return lastInterstitialShown_; }
  /// Seconds since the last shown interstitial, counted while no full-screen ad plays.
  float InterstitialTimer() const { return interstitialTimer_; }
  bool WillShowInterstitial(float interval, float additionalTime) const {
    return interval <= interstitialTimer_ + additionalTime;
  }
  void ResetInterstitialTimer() { interstitialTimer_ = 0.f; }
  /// Routine: the store review once after reviewRequestTimeInSeconds of play, else an
  /// interstitial when `interval` seconds have passed, with the sound faded around it. Read
  /// LastInterstitialShown afterwards.
  kelvo::Routine CoTryShowInterstitial(float interval, std::string placement);
  /// Routine: a rewarded ad with the sound faded around it. Read LastRewardedReceived afterwards.
  kelvo::Routine CoShowRewarded(std::string placement);
  void LoadRewarded();
  void HideBanner();
  void ShowMediationDebugger();
  void ShowCreativeDebugger();

  // Adaptive resolution (SystemServiceResolution.cpp).
  /// Applies a point to the screen and the quality tier; returns the density in effect (the
  /// request unchanged, logged, when no tiers are configured).
  float ApplyResolution(float dpi, int msaa, bool shadowCascadeEnabled);
  /// One control step from the average frame time in milliseconds.
  void TryChangeResolution(double avgFrameTime, bool downOnly);
  /// Applies and saves a point when it differs from the applied one.
  void TryApplyResolution(float newDpi, int newMsaa, bool newShadowCascadeEnabled, float fps);
  float CalcDpiScore(float dpi, int msaa, bool shadowCascaded) const;
  float CalcResoScore(float fps, float dpi, int msaa, bool shadowCascaded, float maxFps) const;
  static int RoundUp4(int x) { return AdaptiveResolution::RoundUp4(x); }
  float ScreenDpi() const { return saveData_ ? saveData_->urpDpi : 0.f; }
  bool HasHighPerformance() const { return ScreenDpi() >= physicalDpi_; }
  int MsaaSamples() const { return saveData_ ? saveData_->msaa : 1; }
  bool ShadowCascaded() const { return saveData_ && saveData_->shadowCascadeEnabled; }
  void SetShadowDistanceOverride(float value);
  void ClearShadowDistanceOverride();
  int PhysicalWidth() const { return physicalWidth_; }
  int PhysicalHeight() const { return physicalHeight_; }
  float PhysicalDpi() const { return physicalDpi_; }

  // Level reporting (SystemServiceLevels.cpp).
  void OnLevelStart(int world, int wave, bool sendEvent, bool enableOpaqueTextureThisLevelOnly);
  void OnLevelEnd(int world, int wave, bool justLooped, bool sendEvent);
  void OnPastLevelEnd(int world, int wave, bool sendEvent);
  void OnLevelFail(int world, int wave, bool sendEvent);
  void OnPastLevelFail(int world, int wave, bool sendEvent);
  void SendEvent(const std::string& eventName);
  void SendEvent(const std::string& eventName, const std::string& arg);
  void SendEvent(const std::string& eventName, float arg);
  void OnPurchase(const Item& item);
  /// Seconds in the current level while no full-screen ad played.
  float LevelTime() const { return levelTime_; }
  int LevelFrames() const { return levelFrames_; }

  /// The analytics queue (empty before ManualStart).
  const std::shared_ptr<Analytics>& GetAnalytics() const { return analytics_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct LogInbox;

  kelvo::Routine CoStartRoutine();
  void OnException(const std::string& logString, const std::string& stackTrace);
  void OnLowMemory();
  void SubscribeLog();
  void UnsubscribeAll();
  void UpdateCanvas();
  void InitializeAbTests(const std::vector<AbTestEntry>& entries);
  void InitializeAbTest(const AbTestEntry& entry);
  void NotifyAbTestRegistry();
  bool StoreUserData(std::string json);
  AdaptiveResolution Resolution() const;
  void UpdateShadowDistance();
  std::vector<Param> LevelParams(int world, int wave, bool withTimes) const;
  void StartFade();
  void EndFade();

  std::unique_ptr<SaveData> saveData_;
  std::shared_ptr<Analytics> analytics_;
  std::shared_ptr<FirebaseWrapper> firebase_;
  kelvo::Ref<AdjustWrapper> adjust_;
  kelvo::Ref<DebugMenuBase> debugMenu_;
  kelvo::Ref<NoConnectionWindow> noConnectionWindow_;
  kelvo::Ref<FpsView> fpsView_;
  std::shared_ptr<LogInbox> logInbox_;
  kelvo::Log::SubscriptionId logSubscription_ = 0;
  int lowMemoryListener_ = 0;
  std::vector<AbTestEntry> lastSetAbTestEntries_;
  int buildVersion_ = 0;
  float levelTime_ = 0.f;
  int levelFrames_ = 0;
  int physicalWidth_ = 0;
  int physicalHeight_ = 0;
  float physicalDpi_ = 0.f;
  float interstitialTimer_ = 0.f;
  float shadowDistanceOverride_ = 0.f;
  float fadeMasterVolume_ = 0.f;
  bool lastInterstitialShown_ = false;
  bool onceSaveDataReseted_ = false;
  bool started_ = false;
  bool manualStarted_ = false;
};

}  // namespace Orvik::HyperCasual

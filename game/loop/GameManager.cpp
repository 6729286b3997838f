/*
 * Runs the whole game as one long routine: LevelLoop initialises once, then loads a level, waits
 * for it to complete, fail or be retried, shows the ending, saves, may show an interstitial and
 * starts over. playData.levelIndex decides what loads next, and the `retry` flag is how buttons
 * and debug jumps break into the wait. Sound, vibration, notices and rewarded ads work beside the
 * loop. The object can go during a wait, so the loop tests its reference again before it touches
 * any member.
 */
#include "game/loop/GameManager.h"

#include <algorithm>

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/containers/Match3Controller.h"
#include "game/loop/GameSettings.h"
#include "game/loop/LevelTable.h"
#include "game/loop/Main.h"
#include "game/loop/StringTable.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/HardLevelAnimation.h"
#include "game/presentation/PausePopup.h"
#include "game/presentation/PointerDownCatcher.h"
#include "game/presentation/RewardPopup.h"
#include "game/presentation/TeachingLine.h"
#include "game/presentation/TutorialHand.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Transform.h"
#include "kelvo/platform/Input.h"
#include "kelvo/render/Animation.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/storage/Preferences.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"

namespace Pellora {
namespace {

constexpr float kSeOnVolume = 0.f;
constexpr float kSeOffVolume = -100.f;
constexpr float kInterstitialInterval = 60.f;
// How long a notice that needs no answer stays (a failed save, a skipped stage).
constexpr float kSaveNoticeSeconds = 4.f;
constexpr const char* kMusic = "bgm_main";
constexpr float kMusicVolume = -9.f;  // under the effects, which carry the play
// Preference key: the holder's teaching line has been shown on this install.
constexpr const char* kHolderTaughtKey = "Pellora.HolderTaught";

void PlaySe(const char* name) {
  if (Orvik::HyperCasual::SoundManager* sound = Orvik::HyperCasual::SoundManager::Instance())
    sound->PlaySe(name, 0.f, false, true, 1.f, 0.f, false);
}

void SetObjectActive(kelvo::Component* c, bool active) {
  if (c)
    c->gameObject().SetActive(active);
}

}  // namespace

// Null before the first load and after a refused one, so callers test the result.
Level* GameManager::CurrentLevel() const {
  return currentLevel.Get();
}
Pellora::Match3Controller* GameManager::Match3Controller() const {
  return match3Controller.Get();
}
Pellora::RewardPopup* GameManager::RewardPopup() const {
  return rewardPopup.Get();
}
Pellora::TutorialHand* GameManager::TutorialHand() const {
  return hand.Get();
}

// Switching effects off only lowers their volume; PlaySe is still called and the sounds still
// start.
void GameManager::ApplySeVolume(bool enabled) const {
  if (Orvik::HyperCasual::SoundManager* sound = Orvik::HyperCasual::SoundManager::Instance())
    sound->SetSeVolume(enabled ? kSeOnVolume : kSeOffVolume);
}

void GameManager::SetSeEnabled(bool value) {
  // Applied even when the stored value is the same, so the sound manager follows the switch; only
  // a real change is saved.
  ApplySeVolume(value);
  if (value == playData.seEnabled)
    return;
  playData.seEnabled = value;
  SaveProgress();
}

void GameManager::SaveProgress() {
  // The order matters: a playtest never writes, and otherwise the save is tried on each call.
  // `saveFailed` comes last, so after a first failure only the notice is held back, not the
  // attempt.
  if (playtest || playData.Save() || saveFailed)
    return;
  saveFailed = true;
  ShowNotice(StringTable::Text("notice.save_failed"), false, kSaveNoticeSeconds);
}

// Shows a text, or hides the panel when the text is empty. Each call takes a new serial, which
// makes the timers of earlier notices harmless.
void GameManager::ShowNotice(const std::string& text, bool withRetry, float seconds) {
  ++noticeSerial;
  // LoadLevel reads this to let a timed notice run out instead of clearing it.
  noticeTimed = seconds > 0.f && !text.empty();
  if (noticeText) {
    noticeText->SetText(text);
    if (kelvo::Transform* panel = noticeText->transform().Parent()) {
      panel->gameObject().SetActive(!text.empty());
      // The plate keeps room for the retry button only when it shows one.
      if (auto* plate = dynamic_cast<kelvo::ui::RectTransform*>(panel))
        plate->SetSizeDelta({plate->SizeDelta().x, withRetry ? 220.f : 130.f});
    }
  }
  SetObjectActive(noticeRetryButton.Get(), withRetry && !text.empty());
  if (noticeTimed)
    StartRoutine(HideNoticeLater(noticeSerial, seconds));
}

kelvo::Routine GameManager::HideNoticeLater(int serial, float seconds) {
  // Real time, so a board frozen at time scale 0 does not hold the notice on screen.
  co_await kelvo::RealSeconds{seconds};
  // If notice 5 is due to close after 4 seconds and notice 6 replaces it after 2, the timer of 5
  // wakes, finds serial 6 and leaves the newer one alone.
  if (serial == noticeSerial)
    ShowNotice("", false);
}

// Tries successive indexes from the saved one, at most as many as the table has entries, so a
// table in which nothing loads ends in null and not in an endless search.
std::shared_ptr<kelvo::Prefab> GameManager::LoadPlayableTemplate() {
  const int first = playData.levelIndex;
  const int count = LevelTableCount();
  for (int k = 0; k < count; ++k) {
    const int index = first + k;
    if (index > PlayData::kMaxLevelIndex)
      break;
    if (std::shared_ptr<kelvo::Prefab> templ = levelTable->LoadTemplate(index)) {
      if (index != first) {
        kelvo::Log::Warning("GameManager: skipped level index " + std::to_string(first) + ".." +
                            std::to_string(index - 1) + ", which did not load");
        // The skip moves the player's progress, and the next SaveProgress stores it. If indexes 4
        // and 5 fail and 6 loads, the log names 4..5, the notice names stage 5 and play goes on at
        // stage 7.
        playData.levelIndex = index;
        ShowNotice(StringTable::Format("notice.level_skipped", std::to_string(first + 1)), false,
                   kSaveNoticeSeconds);
      }
      return templ;
    }
  }
  return nullptr;
}

void GameManager::ApplyMusic() const {
  Orvik::HyperCasual::SoundManager* sound = Orvik::HyperCasual::SoundManager::Instance();
  if (!sound)
    return;
  if (settings.music)
    sound->PlayBgm(kMusic, kMusicVolume, true, 0.5f, 0.5f, 0.f, true);
  else
    sound->StopBgm(0.5f);
}

void GameManager::SetMusicEnabled(bool value) {
  // Returning early keeps an unchanged switch from starting the music again.
  if (value == settings.music)
    return;
  settings.music = value;
  ApplyMusic();
  settings.Save();
}

void GameManager::SetVibrationEnabled(bool value) {
  // The framework's switch is compared on its own, before the settings, because the two can differ
  // even when the player's setting does not change.
  if (Orvik::HyperCasual::SystemService* service = Main::SystemService();
      service && service->VibrationEnabled() != value) {
    service->SetEnableVibration(value);
  }
  if (value == settings.vibration)
    return;
  settings.vibration = value;
  settings.Save();
}

bool GameManager::HasVibrator() const {
  const Orvik::HyperCasual::SystemService* service = Main::SystemService();
  return service && service->HasVibrator();
}

void GameManager::Vibrate(bool strong) const {
  Orvik::HyperCasual::SystemService* service = Main::SystemService();
  // The player's setting is tested here as well, so it holds whatever the framework's own switch
  // says.
  if (!service || !settings.vibration)
    return;
  if (strong)
    service->VibrateStrong();
  else
    service->VibrateWeak();
}

void GameManager::SetColorPatterns(bool value) {
  if (value == settings.colorPatterns)
    return;
  // Stored before the update, because UpdateColorPatterns is given no value by this call.
  settings.colorPatterns = value;
  ApplyColorPatterns();
  settings.Save();
}

void GameManager::ApplyColorPatterns() const {
  if (Level* level = currentLevel.Get())
    level->UpdateColorPatterns();
  if (Pellora::Match3Controller* controller = match3Controller.Get())
    controller->UpdateColorPatterns();
}

void GameManager::OnBoardTapped() {
  if (TeachingLine* line = teachingLine.Get())
    line->Dismiss();
}

void GameManager::OnTapeToHolder() {
  // Decided at run time: the first tape that ever goes to the holder, whatever the level.
  if (kelvo::Preferences::GetInt(kHolderTaughtKey, 0) != 0)
    return;
  // Marked before the line is shown and whether or not a teaching line exists, so the lesson is
  // used up on the first tape.
  kelvo::Preferences::SetInt(kHolderTaughtKey, 1);
  // Written on the next frame, so that the tap does not wait on the disk (should this object
  // go first, the store still saves what changed when the engine quits).
  StartRoutine(SaveHolderTaught());
  if (TeachingLine* line = teachingLine.Get())
    line->Show("teach.holder");
}

kelvo::Routine GameManager::SaveHolderTaught() {
  co_await kelvo::NextFrame{};
  // A failed write has logged why; the store stays changed, so the next save tries again.
  static_cast<void>(kelvo::Preferences::Save());
}

// Zero stands for a missing table as well as an empty one; both send LoadLevel to a level placed
// in the scene.
int GameManager::LevelTableCount() const {
  return levelTable ? levelTable->Count() : 0;
}

kelvo::Routine GameManager::StartGame() {
  // The loop gets a Ref and not a bare `this`, which would dangle if the object went during a
  // wait.
  return LevelLoop(kelvo::Ref<GameManager>(this));
}

LevelServices GameManager::Services() {
  return {kelvo::Ref<GameManager>(this), Main::EffectManager(),
          Orvik::HyperCasual::SoundManager::Instance(), Main::SystemService()};
}

// Runs once, at the head of LevelLoop and before the first LoadLevel, since levels rely on the
// controller, camera and catcher set up here.
void GameManager::Initialize() {
  // A playtest starts from fresh progress at its own index. As SaveProgress writes nothing in a
  // playtest, the player's stored progress is neither read nor changed.
  if (playtest) {
    playData = Pellora::PlayData{};
    playData.levelIndex = playtest->levelIndex;
  } else {
    playData = PlayData::Load(1);
  }
  ApplySeVolume(playData.seEnabled);
  // Every tap plays one of these: loaded now, a first tap does not wait on the disk.
  if (Orvik::HyperCasual::SoundManager* sound = Orvik::HyperCasual::SoundManager::Instance()) {
    for (const std::string& name : Tape::PeelingSeNames())
      sound->Preload(name);
  }
  // Puts the panel and the retry button into a known hidden state, however the scene left them.
  ShowNotice("", false);
  bool settingsFromFile = false;
  settings = PlayerSettings::Load(&settingsFromFile);
  if (!settingsFromFile)
    settings.Save();  // the defaults, so the next start reads them without a warning
  ApplyMusic();
  // The framework keeps a vibration switch of its own; the player's file is the one that counts.
  if (Orvik::HyperCasual::SystemService* service = Main::SystemService();
      service && service->VibrationEnabled() != settings.vibration) {
    service->SetEnableVibration(settings.vibration);
  }
  if (GameSettings::RecordMode() && hand)
    hand->SetDisplayAlways(true);
  if (GameSettings::HideUI()) {
    SetObjectActive(pauseButton.Get(), false);
    if (stageText) {
      // The parent goes, not just the text, so the plate around the stage number disappears too.
      if (kelvo::Transform* parent = stageText->transform().Parent())
        parent->gameObject().SetActive(false);
    }
    // Only hidden: the controller is still initialised below and handed to each level.
    SetObjectActive(match3Controller.Get(), false);
  }
  if (cameraManager)
    cameraManager->Initialize();
  if (pointerDownCatcher)
    pointerDownCatcher->Initialize();
  if (match3Controller)
    match3Controller->Initialize(Services());
  if (rewardPopup)
    rewardPopup->Initialize();
  if (pausePopup)
    pausePopup->Initialize();

  // The button callbacks stay with the service, which may outlive this object, so they hold a Ref
  // and test it.
  const kelvo::Ref<GameManager> self(this);
  if (Orvik::HyperCasual::SystemService* service = Main::SystemService()) {
    // The index is read when the button is pressed.
    service->OnNextLevelButton = [self] {
      if (self)
        self->MoveLevel_Debug(self->playData.levelIndex + 1);
    };
    service->OnPrevLevelButton = [self] {
      if (self)
        self->MoveLevel_Debug(self->playData.levelIndex - 1);
    };
  }
  if (GameSettings::HideAd())
    StartRoutine(HideBannerLater());
}

kelvo::Routine GameManager::HideBannerLater() {
  co_await kelvo::RealSeconds{1.f};
  kelvo::Log::Info("HideBanner");
  if (Orvik::HyperCasual::SystemService* service = Main::SystemService())
    service->HideBanner();
}

// Replaces the current level. The new one must be found, initialised and pass CanStart before the
// camera, the catcher and play begin; a failure on the way leaves currentLevel empty. `afterRetry`
// only suppresses the hard-level intro.
void GameManager::LoadLevel(bool afterRetry) {
  if (Level* previous = currentLevel.Get()) {
    // Switched off first, so the old level is out of play even if its destruction comes later.
    previous->gameObject().SetActive(false);
    kelvo::Destroy(&previous->gameObject());
  }
  currentLevel.Reset();
  // A notice of the previous load (a skipped stage, a failed load) ends with it.
  if (!noticeTimed)
    ShowNotice("", false);

  std::string templatePath;
  // Three sources in order: the playtest's own template, the level table, then a level already in
  // the scene. A playtest without a template uses the table, but one whose template has no Level
  // does not fall back to it.
  if (playtest && playtest->level) {
    if (kelvo::GameObject* copy = kelvo::Instantiate(playtest->level, levelContainer.Get())) {
      copy->SetName(playtest->level->Root().Name());
      currentLevel = kelvo::Ref<Level>(copy->GetComponent<Level>());
      if (!currentLevel)
        kelvo::Log::Error(playtest->level->Path() + ": the template's root has no Level");
    }
  } else if (LevelTableCount() > 0) {
    if (std::shared_ptr<kelvo::Prefab> templ = LoadPlayableTemplate()) {
      templatePath = templ->Path();
      kelvo::GameObject* copy = kelvo::Instantiate(templ, levelContainer.Get());
      if (copy) {
        copy->SetName(templ->Root().Name());
        currentLevel = kelvo::Ref<Level>(copy->GetComponent<Level>());
        if (!currentLevel)
          kelvo::Log::Error(templ->Path() + ": the template's root has no Level");
      }
    }
  } else {
    kelvo::Log::Info("シーンに配置されているレベルを使います");
    if (levelContainer)
      currentLevel =
          kelvo::Ref<Level>(levelContainer->gameObject().GetComponentInChildren<Level>());
  }

  // Read only now, because LoadPlayableTemplate may have moved the index past levels that did not
  // load.
  const int levelNumber = playData.levelIndex + 1;
  if (Orvik::HyperCasual::SystemService* service = Main::SystemService())
    service->OnLevelStart(0, levelNumber, true, false);
  if (stageText)
    stageText->SetText(StringTable::Format("stage", std::to_string(levelNumber)));

  // The banners and the hand of the previous level go on every path, a failed load too.
  const auto hideBanners = [this] {
    SetObjectActive(levelCompleteAnimation.Get(), false);
    SetObjectActive(levelFailedAnimation.Get(), false);
    if (hand)
      hand->Stop();
  };
  // Leaves the game waiting, not stopped: without a level LevelLoop idles until `retry` is set, so
  // this notice carries the retry button.
  const auto refuse = [&](const std::string& why) {
    kelvo::Log::Error("GameManager: " + why);
    noLevel = true;
    hideBanners();
    ShowNotice(StringTable::Format("notice.level_not_loaded", std::to_string(levelNumber)), true);
  };
  noLevel = false;
  Level* level = currentLevel.Get();
  if (!level) {
    refuse("no level to play at index " + std::to_string(playData.levelIndex));
    return;
  }
  level->Initialize(Services(), playData.levelIndex, match3Controller);
  // Asked after Initialize, so the level is judged as set up; `why` receives the reason for the
  // message.
  if (std::string why; !level->CanStart(why)) {
    // Taken before the object is destroyed, as the message still needs the name.
    const std::string name = templatePath.empty() ? level->gameObject().Name() : templatePath;
    level->gameObject().SetActive(false);
    kelvo::Destroy(&level->gameObject());
    currentLevel.Reset();
    refuse("the level " + name + " cannot start: " + why);
    return;
  }
  // The camera and the catcher are told only about a level that has passed CanStart.
  if (cameraManager)
    cameraManager->OnLevelStart(level);
  if (pointerDownCatcher)
    pointerDownCatcher->OnLevelStart(currentLevel);
  hideBanners();
  if (TeachingLine* line = teachingLine.Get()) {
    line->Dismiss();
    if (playData.levelIndex == 0)
      line->Show("teach.box");
  }
  // The intro runs beside the loop, which does not wait for it.
  if (level->Hard() && GameSettings::StartAnimation() && !afterRetry && hardLevelAnimation)
    StartRoutine(hardLevelAnimation->Play(kelvo::Ref<kelvo::GameObject>(&level->gameObject())));
  // Has to come before LoadLevel returns: LevelLoop looks for the Playing state at once and would
  // otherwise end the round without a frame of play.
  level->StartPlaying();
}

// Works through `self` alone, which lives in the routine's frame, and ends when the object is
// gone. Nothing else leaves the loop.
kelvo::Routine GameManager::LevelLoop(kelvo::Ref<GameManager> self) {
  if (!self)
    co_return;
  self->Initialize();
  bool afterRetry = false;
  while (self) {
    self->LoadLevel(afterRetry);

    // Watch: once a frame while the level plays.
    const auto playing = [self] {
      if (!self)
        return false;
      const Level* level = self->currentLevel.Get();
      // Without this case a refused level would count as finished and be loaded again without a
      // pause.
      if (!level)
        return !self->retry;  // nothing to play: wait for a level jump
      return level->CurrentState() == Level::State::Playing && !self->retry;
    };
    while (playing())
      co_await kelvo::NextFrame{};
    if (!self)
      co_return;

    // Kept from before the index moves on: completing index 4 sets it to 5, yet the finish
    // callback and the ad placement still report level 5.
    const int levelNumber = self->playData.levelIndex + 1;
    const Level* level = self->currentLevel.Get();
    // Opening stands in when there is no level; it matches neither ending below.
    const Level::State state = level ? level->CurrentState() : Level::State::Opening;
    // Stays "retry" when the watch was broken by the flag, since the level is then still Playing
    // and neither branch runs.
    const char* kind = "retry";
    if (state == Level::State::Completed) {
      // The last matches finish moving before the completion banner is due.
      while (self->match3Controller && self->match3Controller->Animating()) {
        co_await kelvo::NextFrame{};
        if (!self)
          co_return;
      }
      co_await ShowLevelComplete(self);
      if (!self)
        co_return;
      kelvo::Resources::UnloadUnusedAssets();
      // Read before the index advances. With 10 levels it is true at index 10, the first level of
      // the second round as RewardedPlacement counts it.
      const bool justLooped = self->playData.levelIndex == self->LevelTableCount();
      if (Orvik::HyperCasual::SystemService* service = Main::SystemService())
        service->OnLevelEnd(0, self->playData.levelIndex + 1, justLooped, true);
      // A completed playtest keeps its index, so the same level comes round again.
      if (!self->playtest)
        // Capped so that the index, and the number shown (index + 1), never overflow.
        self->playData.levelIndex =
            std::min(self->playData.levelIndex + 1, PlayData::kMaxLevelIndex);
      kind = "completed";
    } else if (state == Level::State::Failed) {
      // A failure leaves the index alone, so the next turn loads the same level.
      PlaySe("level_failed");
      if (kelvo::render::Animation* banner = self->levelFailedAnimation.Get()) {
        banner->gameObject().SetActive(true);
        banner->Play();
      }
      co_await kelvo::Seconds{GameSettings::LevelFailedDuration()};
      if (!self)
        co_return;
      kind = "failed";
    }

    // Finish.
    if (self->OnLevelFinished)
      self->OnLevelFinished(levelNumber, kind);
    // Saved after the index has moved and before the ad, so quitting during the ad does not lose
    // the finished level.
    self->SaveProgress();
    if (!GameSettings::HideAd() && levelNumber >= GameSettings::InterstitialUnlockLevel()) {
      if (Orvik::HyperCasual::SystemService* service = Main::SystemService()) {
        // The placement joins outcome and level, such as "completed_7" or "retry_7". The wait can
        // be long, hence the new test of `self`.
        co_await service->CoTryShowInterstitial(
            kInterstitialInterval, std::string(kind) + "_" + std::to_string(levelNumber));
        if (!self)
          co_return;
      }
    }
    // Read and cleared at the very end, so a retry pressed during the ending or the ad is used up
    // here and does not cut the next level short.
    afterRetry = self->retry;
    self->retry = false;
    ++self->finishedLevelCount;
  }
}

// Leaves the banner active when it ends; LoadLevel hides it once the next level is ready or
// refused.
kelvo::Routine GameManager::ShowLevelComplete(kelvo::Ref<GameManager> self) {
  co_await kelvo::Seconds{GameSettings::LevelCompleteDelay()};
  if (!self)
    co_return;
  PlaySe("level_complete");
  if (kelvo::render::Animation* banner = self->levelCompleteAnimation.Get()) {
    banner->gameObject().SetActive(true);
    banner->Play();
  }
  co_await kelvo::Seconds{GameSettings::levelCompleteDuration()};
}

// The callback may run before this returns: true at once when ads are hidden, even without a
// service, and false at once when no ad is ready. Otherwise the routine calls it after the ad.
void GameManager::PlayRewarded(std::string adPlace, std::function<void(bool)> callback) {
  Orvik::HyperCasual::SystemService* service = Main::SystemService();
  if (GameSettings::HideAd()) {
    if (callback)
      callback(true);
    return;
  }
  if (!service || !service->RewardedReady()) {
    if (callback)
      callback(false);
    return;
  }
  StartRoutine(RewardedRoutine(std::move(adPlace), std::move(callback)));
}

std::string GameManager::RewardedPlacement(const std::string& adPlace) const {
  const int count = LevelTableCount();
  // Counts within the table: with 10 levels, index 12 gives 12 % 10 + 1 = 3. An empty table would
  // mean dividing by zero, so the plain level number is used.
  const int position = count > 0 ? playData.levelIndex % count + 1 : playData.levelIndex + 1;
  return adPlace + "_" + std::to_string(position);
}

kelvo::Routine GameManager::RewardedRoutine(std::string adPlace,
                                            std::function<void(bool)> callback) {
  // The token lives in the routine's frame: a routine stopped at any wait releases it too.
  Orvik::HybridCasual::InputBlocker::Token token;
  if (Orvik::HybridCasual::InputBlocker* blocker = Main::InputBlocker())
    token = blocker->Block(false);
  // Likewise the board's clock: a routine stopped during the ad must not leave it frozen.
  struct Freeze {
    Freeze() { kelvo::Time::SetTimeScale(0.f); }
    ~Freeze() { Thaw(); }
    // Restores the speed once only. The destructor's later call finds `frozen` false and leaves a
    // time scale set in the meantime untouched.
    void Thaw() {
      if (frozen)
        kelvo::Time::SetTimeScale(1.f);
      frozen = false;
    }
    bool frozen = true;
  };
  // Declared after the token and so destroyed before it: when the routine is stopped, the clock
  // runs again before input opens.
  Freeze freeze;
  const std::string placement = RewardedPlacement(adPlace);
  if (Orvik::HyperCasual::SystemService* service = Main::SystemService())
    co_await service->CoShowRewarded(placement);
  // Thawed ahead of the wait below, which is in Seconds and not RealSeconds.
  freeze.Thaw();
  co_await kelvo::Seconds{0.5f};
  // Looked up again after the waits; if it is gone, the callback gets false.
  Orvik::HyperCasual::SystemService* service = Main::SystemService();
  if (service)
    service->LoadRewarded();
  if (callback)
    callback(service && service->LastRewardedReceived());
  // Input stays blocked until the callback has returned, so no tap lands between the ad and its
  // reward.
  if (!token.Disposed())
    token.Dispose();
}

void GameManager::OnPauseButtonClicked() {
  if (pausePopup)
    pausePopup->Open(nullptr);
}

void GameManager::Retry() {
  // Only a flag: the level is replaced later by LevelLoop, not under the button handler that
  // called this.
  retry = true;
}

void GameManager::ShakeCamera() {
  if (cameraManager)
    cameraManager->ShakeCamera(0.15f, kelvo::Vector3(0.2f, 0.2f, 0.2f), 5);
}

// Jumps through the same path as a retry. The index is set before the flag, and a round ended as
// "retry" does not advance it, so the next load takes this index.
void GameManager::MoveLevel_Debug(int levelIndex) {
  if (hardLevelAnimation)
    hardLevelAnimation->Stop();
  // Stepping back from index 0 gives -1, which becomes 0 and reloads the first level.
  playData.levelIndex = std::clamp(levelIndex, 0, PlayData::kMaxLevelIndex);
  SaveProgress();
  retry = true;
}

void GameManager::Update() {
  if (!developmentAids)
    return;
  ProcessDebugKey();
  UpdateHand();
}

void GameManager::ProcessDebugKey() {
  using kelvo::Input;
  using kelvo::KeyCode;
  // The press and the release on their own: both in one frame leave the normal speed.
  if (Input::GetKeyDown(KeyCode::LeftShift))
    kelvo::Time::SetTimeScale(3.f);
  if (Input::GetKeyUp(KeyCode::LeftShift))
    kelvo::Time::SetTimeScale(1.f);
  // One chain, so at most one of these keys acts per frame. Left reloads the current level, Right
  // and Up go forward, Down goes back.
  if (Input::GetKeyDown(KeyCode::LeftArrow))
    MoveLevel_Debug(playData.levelIndex);
  else if (Input::GetKeyDown(KeyCode::RightArrow))
    MoveLevel_Debug(playData.levelIndex + 1);
  else if (Input::GetKeyDown(KeyCode::DownArrow))
    MoveLevel_Debug(playData.levelIndex - 1);
  else if (Input::GetKeyDown(KeyCode::UpArrow))
    MoveLevel_Debug(playData.levelIndex + 1);
  else if (Input::GetKeyDown(KeyCode::Space))
    kelvo::Time::SetTimeScale(kelvo::Time::TimeScale() == 0.f ? 1.f : 0.f);
}

void GameManager::UpdateHand() {
  using kelvo::Input;
  if (!GameSettings::RecordMode() || !hand)
    return;
  // In the frame of a press the hand plays its tap where it already is; in other frames it follows
  // the mouse.
  if (Input::GetMouseButtonDown(0)) {
    hand->PlayTapOnce(nullptr);
  } else {
    const kelvo::Vector3 mouse = Input::MousePosition();
    hand->MoveTo(kelvo::Vector2(mouse.x, mouse.y));
  }
}

// Lists the references, level table and development switch under fixed names. Run-time state such
// as playData, currentLevel and `retry` stays out.
void GameManager::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<GameManager>("GameManager")
      .Field("levelCompleteAnimation", &GameManager::levelCompleteAnimation)
      .Field("levelFailedAnimation", &GameManager::levelFailedAnimation)
      .Field("levelContainer", &GameManager::levelContainer)
      .Field("hand", &GameManager::hand)
      .Field("pauseButton", &GameManager::pauseButton)
      .Field("cameraManager", &GameManager::cameraManager)
      .Field("pointerDownCatcher", &GameManager::pointerDownCatcher)
      .Field("match3Controller", &GameManager::match3Controller)
      .Field("stageText", &GameManager::stageText)
      .Field("noticeText", &GameManager::noticeText)
      .Field("noticeRetryButton", &GameManager::noticeRetryButton)
      .Field("rewardPopup", &GameManager::rewardPopup)
      .Field("hardLevelAnimation", &GameManager::hardLevelAnimation)
      .Field("pausePopup", &GameManager::pausePopup)
      .Field("teachingLine", &GameManager::teachingLine)
      .Field("levelTable", &GameManager::levelTable)
      .Field("developmentAids", &GameManager::developmentAids);
}

}  // namespace Pellora

#pragma once
// The level loop: loads the level of the saved index from the level table, starts it, watches
// its state once a frame, plays the completion or failure sequence, reports level start and end
// to the system service, saves the play data, lets the system service show an interstitial
// between levels and loads the next (or the same) level. Also the rewarded-advertisement flow of
// the reward popup, the pause button, the player's switches (sound effects in the play data;
// music, vibration and colour patterns in the settings file) and the debug level jump.
//
// The loop is a routine owned by Main's object; it reaches this manager through a handle and
// ends when the manager is gone. The level number shown and reported is always levelIndex + 1.
// Collaborators left unassigned in the scene are skipped, and without a system service nothing
// is reported and no advertisement is tried (tools, tests of parts of the scene).
//
// A table entry whose template cannot be loaded or is refused by the level check is skipped for
// the next entry that loads (a notice tells the player which stage was skipped, for a few
// seconds). When no entry loads
// (or an empty table has no level placed under the level container), or the level cannot start,
// there is no level: the error is logged, the banners are hidden and the hand stopped as for any
// load, the stage label still shows the number, and a notice tells the player, with a retry
// button that loads the index again.
//
// A save that fails is told to the player once by a small notice (a few seconds); SaveFailed()
// stays true.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/loop/LevelServices.h"
#include "game/loop/PlayData.h"
#include "game/loop/PlayerSettings.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"
#include "kelvo/routine/Routine.h"

namespace kelvo {
class GameObject;
class Prefab;
class Transform;
}  // namespace kelvo
namespace kelvo::render {
class Animation;
}
namespace kelvo::ui {
class Image;
class Text;
}  // namespace kelvo::ui

namespace Pellora {

class CameraManager;
class HardLevelAnimation;
class Level;
class LevelTable;
class Match3Controller;
class PausePopup;
class PointerDownCatcher;
class RewardPopup;
class TeachingLine;
class TutorialHand;

class GameManager : public kelvo::Component {
  KELVO_COMPONENT(GameManager, kelvo::Component)

  /// The level now loaded, or nullptr.
  Level* CurrentLevel() const;
  /// What the level, its tapes, the controller and its boxes talk to: this game manager and
  /// Main's effects, sound and system service as they are now. Handed to them when they are
  /// built (Level::Initialize, Match3Controller::Initialize).
  LevelServices Services();
  Pellora::Match3Controller* Match3Controller() const;
  Pellora::RewardPopup* RewardPopup() const;
  /// The hint hand.
  Pellora::TutorialHand* TutorialHand() const;

  /// The sound-effect switch of the play data.
  bool SeEnabled() const { return playData.seEnabled; }
  /// Sets the sound-effect volume (0 dB on, -100 dB off); saves the play data when it changed.
  void SetSeEnabled(bool value);

  /// The player's other switches (music, vibration, colour patterns), loaded with the play data.
  const PlayerSettings& Settings() const { return settings; }
  /// Starts or stops the background music; saves the settings when the value changed.
  void SetMusicEnabled(bool value);
  /// Turns the haptics on or off; saves the settings when the value changed.
  void SetVibrationEnabled(bool value);
  /// Shows or hides the colour symbols on tapes, boxes and rolls; saves when the value changed.
  void SetColorPatterns(bool value);
  /// Whether the device can vibrate at all (the switch is offered only then).
  bool HasVibrator() const;
  /// A short pulse (weak, or strong for a dead end) when the player's switch allows it.
  void Vibrate(bool strong) const;
  /// A tap reached the board: a teaching line showing goes.
  void OnBoardTapped();
  /// A tape was sent to the holder: the first time ever, the holder's teaching line shows.
  void OnTapeToHolder();

  /// The level loop routine. Called once, by Main, which owns the routine.
  kelvo::Routine StartGame();
  /// Rewarded advertisement for `adPlace` ("add_slot"); `callback(granted)` may be empty.
  void PlayRewarded(std::string adPlace, std::function<void(bool)> callback);
  /// Pause button: opens the pause popup.
  void OnPauseButtonClicked();
  /// Requests that the current level be abandoned and the same index loaded again.
  void Retry();
  /// A short camera shake (0.15 s, strength 0.2 on every axis, vibrato 5).
  void ShakeCamera();

  /// The saved progress (fresh until the loop's first step has loaded it).
  const Pellora::PlayData& PlayData() const { return playData; }
  /// A retry (or a debug level jump) is pending.
  bool RetryRequested() const { return retry; }
  /// Whether a save of the play data has failed this run.
  bool SaveFailed() const { return saveFailed; }
  /// Whether the last load step left no level to play.
  bool NoLevel() const { return noLevel; }
  /// The number of levels the loop has finished (completed, failed or abandoned) this run.
  int FinishedLevelCount() const { return finishedLevelCount; }
  /// The placement of a rewarded ad for `adPlace`: "<adPlace>_<position in the table, from 1>".
  std::string RewardedPlacement(const std::string& adPlace) const;

  /// A playtest: the loop plays one level again and again (after a win too) at a fixed level
  /// index, and neither reads nor writes the saved progress. Set before the loop's first step.
  struct Playtest {
    /// The level to play; empty: the table's level for `levelIndex`.
    std::shared_ptr<kelvo::Prefab> level;
    int levelIndex = 0;
  };
  void SetPlaytest(Playtest playtest) { this->playtest = std::move(playtest); }
  bool Playtesting() const { return playtest.has_value(); }

  /// Called at each level's end with its number and "completed", "failed" or "retry" (may be
  /// empty; the program's bot and reports use it).
  std::function<void(int levelNumber, const std::string& kind)> OnLevelFinished;

  static void RegisterType();

  // Set in the scene.
  kelvo::Ref<kelvo::render::Animation> levelCompleteAnimation;
  kelvo::Ref<kelvo::render::Animation> levelFailedAnimation;
  kelvo::Ref<kelvo::Transform> levelContainer;
  kelvo::Ref<Pellora::TutorialHand> hand;
  kelvo::Ref<kelvo::ui::Image> pauseButton;
  kelvo::Ref<Pellora::CameraManager> cameraManager;
  kelvo::Ref<Pellora::PointerDownCatcher> pointerDownCatcher;
  kelvo::Ref<Pellora::Match3Controller> match3Controller;
  kelvo::Ref<kelvo::ui::Text> stageText;
  /// A small notice for the player (its parent object is shown and hidden) and its retry button.
  kelvo::Ref<kelvo::ui::Text> noticeText;
  kelvo::Ref<kelvo::ui::Image> noticeRetryButton;
  kelvo::Ref<Pellora::RewardPopup> rewardPopup;
  kelvo::Ref<Pellora::HardLevelAnimation> hardLevelAnimation;
  kelvo::Ref<Pellora::PausePopup> pausePopup;
  kelvo::Ref<Pellora::TeachingLine> teachingLine;
  std::shared_ptr<Pellora::LevelTable> levelTable;
  /// Development builds: debug keys and the record-mode hand follower run every frame.
  bool developmentAids = false;

 protected:
  void Update() override;

 private:
  static kelvo::Routine LevelLoop(kelvo::Ref<GameManager> self);
  static kelvo::Routine ShowLevelComplete(kelvo::Ref<GameManager> self);
  kelvo::Routine RewardedRoutine(std::string adPlace, std::function<void(bool)> callback);
  kelvo::Routine HideBannerLater();
  void Initialize();
  /// The load step: replaces the current level and starts it.
  void LoadLevel(bool afterRetry);
  void MoveLevel_Debug(int levelIndex);
  void ProcessDebugKey();
  void UpdateHand();
  void ApplySeVolume(bool enabled) const;
  void ApplyMusic() const;
  void ApplyColorPatterns() const;
  /// Shows `text` in the notice (with the retry button when `withRetry`), for `seconds` of real
  /// time when given (else until the next load step); empty hides it.
  void ShowNotice(const std::string& text, bool withRetry, float seconds = 0.f);
  kelvo::Routine HideNoticeLater(int serial, float seconds);
  kelvo::Routine SaveHolderTaught();
  /// The template of the level at playData.levelIndex, or of the next entry that loads (the
  /// index moves to it); nullptr when no entry loads.
  std::shared_ptr<kelvo::Prefab> LoadPlayableTemplate();
  int LevelTableCount() const;
  /// Saves the play data, unless playtesting; the first failure of the run is told to the player.
  void SaveProgress();

  kelvo::Ref<Level> currentLevel;
  std::optional<Playtest> playtest;
  Pellora::PlayData playData;
  PlayerSettings settings;
  bool retry = false;
  bool saveFailed = false;
  bool noLevel = false;
  /// Counts notices, so a timed one hides only itself; whether the one shown is timed.
  int noticeSerial = 0;
  bool noticeTimed = false;
  int finishedLevelCount = 0;
};

}  // namespace Pellora

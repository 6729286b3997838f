#pragma once
// A bot that plays the game through the real input path: it delivers mouse presses to the
// platform's pointer source, so every tap goes through the UI dispatch, the pointer-down catcher
// and its sphere sweep exactly as a finger's would.
//
// It plays as a careful player: it taps only free tapes (removable, not already peeling); it
// prefers a tape whose colour has an open box with room, else it waits for the boxes to settle
// and sends to the holder the tape whose colour is needed soonest (the next boxes of the colour
// sequence, the tapes already waiting); among equals it takes the tape whose removal frees the
// most tapes that a box would take. Each tap goes at the screen point of a spot of the tape on
// the catcher's plane where the catcher's own choice falls on that tape, away from other
// removable tapes within the catcher's radius where the tape allows. It waits while input is
// blocked, an advertisement or a popup is showing, and in a dead end it accepts the reward
// popup's offer (and closes it when no advertisement becomes ready).
//
// After a failed try it varies its choice (a retry deals the same colours, so the same choices
// would fail again): the n-th failed try in a row of one level makes it take the second-best
// tape at some decisions, chosen by n, so each retry plays differently. A level won at its first
// try is played exactly as before. After `maxFailedTries` failed tries in a row of one level, or
// when the game has no level to play, it gives up (GaveUp, with a line saying why).
//
// With `followPlan` it plays each level by the level solver's winning tap order instead (see
// PlanFollower), through the same presses and waits; when the live game leaves the plan, or no
// plan is found, it reports one warning line and chooses by itself for the rest of that level.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"

namespace Pellora {

class GameManager;
class Level;
class PlanFollower;
class Tape;

class AutoPlayer {
 public:
  struct Options {
    /// Stop once this many levels are completed.
    int levels = 1;
    /// Frames between the end of one tap and the next decision.
    int framesBetweenTaps = 4;
    /// Seconds (unscaled) the bot waits for a rewarded ad to become ready before it closes the
    /// reward popup.
    float rewardWaitSeconds = 10.f;
    /// Ask the engine to quit once done (a window run; a headless driver checks Done itself).
    bool quitWhenDone = false;
    /// Play each level by the solver's plan (worked out at the level's start).
    bool followPlan = false;
    /// Failed tries in a row of one level after which the bot gives up.
    int maxFailedTries = 20;
    /// Receives one line per level end (may be empty).
    std::function<void(const std::string&)> report;
  };

  struct LevelResult {
    int levelNumber = 0;
    /// "completed", "failed" or "retry".
    std::string kind;
    /// Scaled game seconds from the level's start to its end.
    double seconds = 0.0;
    int taps = 0;
    /// The solver's plan was followed to the end (only with followPlan).
    bool planFollowed = false;
  };

  /// Hooks into `engine`'s input phase; the game is found through Main once it runs.
  AutoPlayer(kelvo::Engine& engine, Options options);
  ~AutoPlayer();
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  /// The requested number of levels has been completed.
  bool Done() const { return completed >= options.levels; }
  /// The bot cannot go on (one level failed maxFailedTries times in a row, or no level loaded);
  /// GiveUpReason says why.
  bool GaveUp() const { return !giveUpReason.empty(); }
  const std::string& GiveUpReason() const { return giveUpReason; }
  int Completed() const { return completed; }
  int Failed() const { return failed; }
  const std::vector<LevelResult>& Results() const { return results; }
  /// "autoplay: C completed, F failed".
  std::string Summary() const;
  /// The line reported for one level end (", plan" at its end when the plan was followed).
  static std::string FormatResult(const LevelResult& result);

  /// The tape the bot would tap now on the current level, or nullptr. `variation` > 0 (the
  /// failed tries in a row) takes the second-best tape at some decisions, chosen by `variation`
  /// and `decision` (the decision's number in the level); 0 always takes the best.
  static Tape* ChooseTape(const GameManager& game, int variation = 0, int decision = 0);
  /// The tape that fills the holder: the first free tape whose colour has no box, else the first
  /// free tape (which moves the row on); nullptr without a level or a free tape.
  static Tape* TapeForTheHolder(const GameManager& game);
  /// A screen point (pixels, origin bottom-left) where a press reaches `tape` through the
  /// catcher; nullopt when no spot of the tape does.
  static std::optional<kelvo::Vector2> TapPoint(const GameManager& game, Tape& tape);

 private:
  void OnInput();
  void Watch(GameManager& game);
  void OnLevelFinished(int levelNumber, const std::string& kind);
  bool MayAct(const GameManager& game) const;
  bool HandleRewardPopup(GameManager& game);
  void Press(const kelvo::Vector2& point);
  /// One decision by the current level's plan; false when the bot's own choice is to be made.
  bool PlayByPlan(GameManager& game);
  /// The plan of `level` is left (or was never found): one warning line.
  void WarnPlanLeft(const Level& level);

  kelvo::Engine& engine;
  Options options;
  kelvo::Engine::HookId hook = 0;
  kelvo::Ref<GameManager> hooked;
  /// The manager's level-end callback before the bot chained itself in (restored at the end).
  std::function<void(int, const std::string&)> previousOnLevelFinished;
  kelvo::Ref<Level> watchedLevel;
  double levelStartTime = 0.0;
  int levelTaps = 0;
  std::optional<kelvo::Vector2> pendingUp;
  int cooldown = 0;
  double rewardPopupSince = -1.0;
  int completed = 0;
  int failed = 0;
  /// The level number of the last failed try and the failed tries of it in a row.
  int failedLevel = 0;
  int failedInRow = 0;
  int decisions = 0;
  std::string giveUpReason;
  std::vector<LevelResult> results;
  /// The plan of the watched level (followPlan only; made once the level is being played).
  std::unique_ptr<PlanFollower> follower;
};

}  // namespace Pellora

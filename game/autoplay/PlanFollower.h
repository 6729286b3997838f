#pragma once
// The level solver's winning tap order for one live level, and when each of its moves may be
// made in the running game.
//
// The plan is worked out once, at the start of play, from the level the game loop loaded and
// initialised (its dealt colours) and the game settings. The solver's moves are instant, the
// game's are not, so a move waits until the live board has caught up with the plan: until no
// tape still peels (the tapes it covered are not free before its peel ends), then
//   - a tap into a box, until the live controller has an open box of the tape's colour with
//     room (a box still to come in the plan may still be dropping in or be pulling waiting tapes
//     out of the holder);
//   - a tap into the holder or the unlock of the extra box, until the boxes have settled (no
//     box on its way, no reservation pending), when the live row and holder are the plan's.
// A tap that was refused, another tape coming off, or a settled board on which the planned
// move is not possible means the live game no longer follows the plan: the follower is then
// abandoned (the solver plans only from the start of play), with the reason.

#include <cstddef>
#include <string>
#include <vector>

#include "game/authoring/BoardModel.h"
#include "game/authoring/Solver.h"
#include "kelvo/core/Ref.h"

namespace Pellora {

class GameManager;
class Level;
class Match3Controller;
class Tape;
class TapeContainer;

class PlanFollower {
 public:
  /// What the bot is to do now.
  struct Action {
    enum class Kind {
      /// The board has not caught up with the plan yet.
      Wait,
      /// Tap `tape`.
      Tap,
      /// Click the locked box `box` (the reward popup that opens is accepted by the bot).
      Unlock,
      /// Every move has been made.
      Done,
      /// The live game left the plan (`Reason()` says why).
      Abandon,
    };
    Kind kind = Kind::Wait;
    Tape* tape = nullptr;
    TapeContainer* box = nullptr;
  };

  /// Decisions on a settled board that may show the plan's move impossible before the follower
  /// gives up (a falling picture or a last callback may still be on its way).
  static constexpr int kSettledMismatchLimit = 30;
  /// Decisions after an unlock click with the box still locked before it is clicked again.
  static constexpr int kUnlockRetryDecisions = 60;
  /// Unlock clicks before the follower gives up.
  static constexpr int kUnlockAttempts = 5;

  /// Builds the solver's model of `level` (initialised, nothing peeled yet) and solves it with
  /// the game settings; the extra box is planned for only when the level cannot be won without
  /// it. Without a winning plan the follower is abandoned from the start.
  PlanFollower(Level& level, const Authoring::Solver::Options& options = DefaultOptions());

  /// No box on its way, no promise pending, no full box still to leave (nullptr: no boxes).
  static bool Settled(const Match3Controller* m3);
  /// Solver options for play: no playouts, no difficulty measure.
  static Authoring::Solver::Options DefaultOptions();

  /// The move to make now on `game`'s current level (which must be this follower's level).
  Action Next(const GameManager& game);
  /// The bot has pressed for `action` (a Tap or an Unlock returned by Next).
  void Pressed(const Action& action);
  /// Checks a tap pressed since the last Next (the level may end before the next decision).
  void ConfirmLastTap();
  /// No screen point reaches the Tap's tape through the catcher (whose choice depends on the
  /// open boxes); true once the follower has given up, after kSettledMismatchLimit such
  /// decisions on a `settled` board (the controller not animating).
  bool Unreachable(const Action& action, bool settled);

  /// The solver found a winning plan (empty for a level without tapes).
  bool HasPlan() const { return solved; }
  /// Every move of the plan was made as planned.
  bool Finished() const { return solved && !abandoned && next >= plan.size(); }
  bool Abandoned() const { return abandoned; }
  /// Why there is no plan or it was abandoned (empty otherwise).
  const std::string& Reason() const { return reason; }
  /// The index of the next move, and the plan's length.
  std::size_t NextMove() const { return next; }
  std::size_t MoveCount() const { return plan.size(); }
  const std::vector<Authoring::Solver::Move>& Plan() const { return plan; }
  const Authoring::BoardModel& Model() const { return model; }
  /// The live tape of model tape `index`, or nullptr.
  Tape* TapeAt(int index) const;

 private:
  Action Abandon(std::string why);
  Action NextTap(const GameManager& game, const Authoring::Solver::Move& move);
  Action NextUnlock(const GameManager& game);
  /// Checks the last press: the planned tape came off, and no other.
  bool ConfirmPressed();
  std::string TapeName(int index) const;

  kelvo::Ref<Level> level;
  Authoring::BoardModel model;
  std::vector<Authoring::Solver::Move> plan;
  /// Model tape index → live tape.
  std::vector<kelvo::Ref<Tape>> tapes;
  bool solved = false;
  std::size_t next = 0;
  /// Tapes off the board once the moves before `next` are made.
  int expectedRemoved = 0;
  bool tapPending = false;
  bool unlockPending = false;
  int unlockWait = 0;
  int unlockAttempts = 0;
  /// Locked boxes standing when the current unlock move began (-1: not begun).
  int lockedAtStart = -1;
  int settledMismatch = 0;
  int unreachable = 0;
  bool abandoned = false;
  std::string reason;
};

}  // namespace Pellora

#pragma once
// Decides whether a BoardModel can be won, by a depth-first search over BoardStates with a
// memo of every state already settled (lost or won), and describes how hard the level plays.
//
// Pruning: free tapes that cover no other tape and share a colour are interchangeable, so only
// the first of them is tried; taps into a box are tried before taps into the holder (the plan is
// found sooner; nothing is skipped); a refused tap is no move. Unlocking the extra box is a move
// only when the options allow it. The search gives up after `stateLimit` states (the answer is
// then Unknown).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/authoring/BoardModel.h"

namespace Pellora::Authoring {

class Solver {
 public:
  enum class Outcome { Won = 0, Lost = 1, Unknown = 2 };

  /// A move of a plan: a tap on a tape, or (tape -1) the extra box bought with an ad.
  struct Move {
    int tape = -1;
    /// 0 into a box, 1 into the holder, 2 the unlock.
    int destination = 0;
  };

  struct Options {
    /// Whether buying the locked extra box is allowed.
    bool allowExtraBox = false;
    std::size_t stateLimit = 2'000'000;
    /// Playouts of the greedy and the random player (0: none).
    int playouts = 200;
    std::uint64_t seed = 1;
    /// Work out the forced-move count along the plan (costs searches from each plan state).
    bool difficulty = true;
  };

  struct Result {
    Outcome outcome = Outcome::Unknown;
    /// The winning moves, in order (empty unless Won).
    std::vector<Move> plan;
    /// Plan states from which exactly one move keeps the level winnable (-1: not worked out).
    int forcedMoves = -1;
    /// Most tapes waiting in the holder at once along the plan.
    int maxHolder = 0;
    /// Shares of won playouts, 0..1 (-1: none played).
    double greedyWinRate = -1.0;
    double randomWinRate = -1.0;
    /// States the search settled.
    std::size_t states = 0;
  };

  /// Searches `model` from the start of play.
  static Result Solve(const BoardModel& model, const Options& options);
  /// Plays `runs` games with `greedy` or uniformly random taps; the share won.
  static double PlayoutWinRate(const BoardModel& model, bool greedy, int runs, std::uint64_t seed);
  /// "TapeRed#12 > box" style text of a plan, one move per line.
  static std::string Describe(const BoardModel& model, const std::vector<Move>& plan);
};

}  // namespace Pellora::Authoring

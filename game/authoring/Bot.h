#pragma once
// Players of a BoardModel, under the rules of BoardState, that stand in for people when the level
// tools measure how hard a level plays:
// - Random taps a uniformly drawn free tape that has somewhere to go (a refused tap changes
//   nothing, so it is no move);
// - Greedy is the chooser of the game's autoplay bot (AutoPlayer::ChooseTape): a tape with an
//   open box first, the one that frees the most tapes a box would take, the top of the stack
//   among equals; else into the holder the colour whose box comes soonest;
// - Lookahead taps into open boxes as Greedy does (no decision there); when only the holder is
//   left, it looks two holder taps ahead, each followed by the box taps it opens up, and takes
//   the tape after which the best second one leaves the best position (a dead end worst, a win
//   best, else fewer tapes waiting, then more free tapes to choose from): a careful person.
// A game ends won, or at a dead end (no free tape has anywhere to go), where the extra box is
// bought only when asked for (and the model has one), as the autoplay bot does.

#include <cstdint>
#include <string>

#include "game/authoring/BoardModel.h"

namespace Pellora::Authoring {

class Bot {
 public:
  enum class Kind { Random = 0, Greedy = 1, Lookahead = 2 };
  static constexpr int kKinds = 3;

  struct Game {
    bool won = false;
    /// Most tapes waiting in the holder at once.
    int peakHolder = 0;
    int taps = 0;
    /// The extra box was bought.
    bool extraBox = false;
  };

  /// Plays `model` from the start; `seed` drives Random's draws (and breaks nothing else).
  static Game Play(const BoardModel& model, Kind kind, std::uint64_t seed, bool extraBox = false);
  /// "random", "greedy", "lookahead".
  static const char* Name(Kind kind);
};

}  // namespace Pellora::Authoring

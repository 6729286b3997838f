#pragma once
// Plays an initialised level on a model of the board and the boxes, to check authored content:
// the cover graph the level built (each stickable's stickables lying directly over it), the
// tapes' colours and the level's box order. A tape is free when everything lying over it is
// gone; a picture falls once everything over it is gone (never when nothing lay over it). Boxes
// take three tapes; the first `openBoxes` colours of the box order stand open and a full box is
// replaced by the next colour, which pulls waiting tapes of its colour out of the holder. No
// extra box is bought.
//
// The player is greedy: a free tape whose colour has an open box with room first, else a free
// tape into the holder; among candidates the one earliest in the level's peel order (the order
// colours are dealt along). Nothing on the board changes: the model copies the graph.

#include <string>
#include <vector>

namespace Pellora {

class Level;

class LevelSolver {
 public:
  struct Result {
    /// Every tape was removed.
    bool won = false;
    /// How many tapes came off.
    int removedTapes = 0;
    /// Why play stopped short ("" when won).
    std::string failure;
    /// Object names of the removed tapes, in play order.
    std::vector<std::string> moves;
  };

  /// Plays `level` (after Level::Initialize) with `openBoxes` boxes and a holder of
  /// `holderCapacity`.
  static Result Play(const Level& level, int openBoxes, int holderCapacity);
};

}  // namespace Pellora

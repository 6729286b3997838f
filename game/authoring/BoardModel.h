#pragma once
// The rules' view of a level, taken from an initialised Level: the tapes with their dealt
// colours, the cover relation reduced to tapes, the box colour sequence and the row's settings.
//
// A tape is free when every stickable lying directly over it is gone. A picture is gone once
// something lay over it and all of that is gone (it falls), so the condition reduces to a set of
// tapes that must be removed first (`need`), unless a picture with nothing over it lies in the
// way (`stuck`: the tape can never come off). A tape's loose end is hidden only by stickables
// that also lie over it, so the same condition covers it (the level check rejects the one
// layout, 128 or more orders apart, where the probes cannot see this).

#include <cstdint>
#include <string>
#include <vector>

#include "game/authoring/TapeSet.h"
#include "game/board/ColourDeal.h"

namespace Pellora {
class Level;
}

namespace Pellora::Authoring {

class BoardModel {
 public:
  struct TapeInfo {
    /// Object name ("Tape" + colour) and stacking order, for plans a person reads.
    std::string name;
    int order = 0;
    /// Index into colourNames.
    int colour = 0;
    /// Tapes that must be gone before this one is free.
    TapeSet need;
    /// A picture that never falls lies over it.
    bool stuck = false;
    /// Place in the level's peel order, which the colour deal follows.
    int peelRank = 0;
  };

  std::vector<TapeInfo> tapes;
  std::vector<std::string> colourNames;
  /// Box colours in order of appearance (indices into colourNames).
  std::vector<int> sequence;
  /// Open boxes at the start (GameSettings TapeContainerCount).
  int openBoxes = 3;
  /// Places in the holder (GameSettings TemporaryTapeContainerCapacity, at most the scene's
  /// rolls).
  int holderCapacity = 5;
  /// Locked extra boxes dealt at the start: the scene's slots beyond the open ones, from the
  /// level number ExtraContainerUnlockLevel on.
  int lockedBoxes = 0;
  /// Whether the game deals the colours anew for each level index (GameSettings Randomize and
  /// the level does not keep its authored colours).
  bool randomized = false;
  /// The colour-set names the deal draws from, in list order.
  std::vector<std::string> palette;
  ColourDeal::Settings dealSettings;

  /// The model of `level` after Level::Initialize({}, levelIndex), with the game settings
  /// and the main scene's row (ContainerBuilder). Levels with more than TapeSet::kMax tapes or
  /// more than 16 colours give an error and an empty model.
  static BoardModel FromLevel(Level& level, int levelIndex, std::string* error = nullptr);
  /// The model as the game deals it for `levelIndex` (itself when the colours are not dealt),
  /// computed without the engine: safe off the main thread.
  BoardModel Dealt(int levelIndex) const;
  /// Whether `tape` is free once `removed` are gone.
  bool Free(int tape, const TapeSet& removed) const {
    return !tapes[tape].stuck && tapes[tape].need.SubsetOf(removed);
  }
  int TapeCount() const { return static_cast<int>(tapes.size()); }
};

}  // namespace Pellora::Authoring

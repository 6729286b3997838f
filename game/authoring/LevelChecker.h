#pragma once
// The checks a level must pass before it ships, on a copy opened for a level index:
// - every stickable lies on the board plane z = 0, at unit scale, turned only about z;
// - everything stays inside the picture area (the tape with its standing flap's shadow, the
//   picture's outline);
// - no two overlapping stickables are 128 or more stacking orders apart (the probes reach one
//   unit, 128 orders, towards the camera and would miss the upper one);
// - colours: a tape count that is a multiple of 3, authored tape colours and colorSequence
//   names that exist, a colorSequence of one box per three tapes whose names tapes carry;
// - winnable with the game's settings and the colours dealt for the index, without the
//   extra box;
// - in a table, no picture (the root's name after the level's own) within kPictureGap levels
//   of the same picture.

#include <string>
#include <vector>

#include "game/authoring/Solver.h"

namespace kelvo {
class Prefab;
}

namespace Pellora {
class Level;
}

namespace Pellora::Authoring {

class LevelSession;

class LevelChecker {
 public:
  /// A picture comes back in a table no sooner than this many levels later.
  static constexpr int kPictureGap = 20;

  struct Bounds {
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
  };

  /// The board rectangle the game's camera frames (CameraManager's corners).
  static Bounds FramedBoard();
  /// The part of the framed board a picture may use: x in [-2.2, 2.2], y in [-2.6, 4.8], under
  /// the top bar and above the row of boxes and the holder.
  static Bounds PictureArea() { return {-2.2f, -2.6f, 2.2f, 4.8f}; }

  struct Options {
    Bounds bounds = PictureArea();
    Solver::Options solver;
  };

  /// Checks the placement of an initialised level and the authored colours of its template
  /// (index-independent checks); one line per problem.
  static std::vector<std::string> CheckLayout(const kelvo::Prefab& templ, Level& level,
                                              const Bounds& bounds);
  /// Whether the level, opened for `levelIndex`, can be won without the extra box; a problem
  /// line when not (or when the search gave up).
  static std::vector<std::string> CheckSolvable(Level& level, int levelIndex,
                                                const Solver::Options& options);
  /// Every level of the table "LevelTables/<table>" for indices i and i + count; the report has
  /// one block per level. Returns the number of failing levels (-1 when the table cannot be read).
  static int CheckTable(LevelSession& session, const std::string& table, const Options& options,
                        std::string& report);
};

}  // namespace Pellora::Authoring

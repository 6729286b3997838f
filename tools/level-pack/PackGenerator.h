#pragma once
// Builds the level pack: the starter levels as authored, then for every later slot a picture
// (no drawing twice within kRepeatGap levels) under tape layouters drawn from a seeded stream,
// tried a number of times; each try is expanded, checked for placement, played by the level
// tools' bots over many colour deals at the slot's own index and solved at its first two passes,
// and the try nearest the slot's target figures is kept.
//
// The curve: a hard level (the "HARD LEVEL" banner) every tenth level from the 15th; the random
// player's win rate falls from the starters' near 1 to about 0.36 at level 21 and 0.3 at level 70,
// then from 0.275 by 0.025 a block of ten to 0.15 at level 120, so that each block's median lies
// below the one before (many more tries late in the pack, where few layouts reach); a hard level
// from 30 on is one a random player seldom wins (at most 0.2) and the greedy one often loses (at
// most 0.6), while the careful (lookahead) player almost always wins (at least 0.8), all over the
// game's own colour deals; the level after a hard one is easier. A try is kept only when the
// autoplay bot, buying the extra box in a dead end, wins its first deal. Difficulty comes only from
// the tapes: how many, in how many layouter groups, how they cover each other, and how many free
// short tapes lie on top (the deal reaches those late).

#include <cstdint>
#include <string>
#include <vector>

#include "Draft.h"
#include "PictureLibrary.h"
#include "game/authoring/LevelChecker.h"
#include "game/authoring/LevelStats.h"

namespace Pellora::Authoring {
class LevelSession;
}

namespace LevelPack {

class PackGenerator {
 public:
  static constexpr int kPackSize = 120;
  /// No drawing comes back within this many levels.
  static constexpr int kRepeatGap = Pellora::Authoring::LevelChecker::kPictureGap;

  struct Options {
    /// Deals the bots play per try.
    int runs = 60;
    /// Worker threads for the bots (0: every core).
    int threads = 0;
    /// Tries per slot: normal levels, hard levels.
    int tries = 48;
    int hardTries = 3000;
    /// Deals the closest tries of a slot are measured over again before one is kept.
    int finalRuns = 200;
    /// Print one line per slot as it is built.
    bool progress = true;
    /// Only the slots in [firstSlot, lastSlot] (1-based) are built after the starters; the
    /// others stay empty (for trying the generator on a part of the pack).
    int firstSlot = 1, lastSlot = kPackSize;
  };

  struct Level {
    std::string name;   // "Level001"
    std::string title;  // the picture's title
    std::string drawing;
    bool hard = false;
    ordered_json json;
    Pellora::Authoring::LevelStats::Figures figures;
    /// The slot's target random win rate.
    double target = 0;
    /// Share of the picture no tape covers.
    double visible = 0;
  };

  /// Whether the level at `position` (1-based) is a hard one.
  static bool HardSlot(int position);
  /// The random win rate a level at `position` aims at.
  static double TargetRandom(int position);

  /// Builds every level; false with `error` when a slot finds no passing try.
  static bool Build(Pellora::Authoring::LevelSession& session, const std::vector<Picture>& starters,
                    const std::vector<Picture>& pictures, const Options& options,
                    std::vector<Level>& out, std::string& error);

  /// The prefab JSON of a draft named `name`, its layouters expanded; `colourSeed` drives the
  /// authored colouring (used where the game keeps it).
  /// With `keep`, only the tapes (in tree order) it marks stay, recoloured as a whole.
  static ordered_json LevelJson(LevelDraft level, const std::string& name, std::uint64_t colourSeed,
                                std::vector<std::string>& errors,
                                const std::vector<bool>* keep = nullptr);
  /// Adds `tapes` tapes in `layers` layouter groups (the last `decoys` short ones on top).
  static void AddTapes(LevelDraft& level, int tapes, int layers, int decoys, double scale,
                       std::uint64_t seed);
};

}  // namespace LevelPack

#pragma once
// How a table's levels play: each level's model is dealt for many level indices (the game deals
// the colours anew at every pass of the table: position i, i + count, i + 2 × count, ...), and
// the three Bot players play every deal under the game's settings with the extra box off. The
// solver's verdict (winnable without the extra box) is taken at the first two passes, as the
// level check takes it. Games are spread over threads; the figures do not depend on how many.

#include <array>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/authoring/BoardModel.h"
#include "game/authoring/Bot.h"

namespace Pellora::Authoring {

class LevelSession;

class LevelStats {
 public:
  /// One level of a table, read once through the engine.
  struct Entry {
    std::string path;
    /// The picture's title (the root's name after the level's own, "Level004 Fish" gives Fish).
    std::string picture;
    bool hard = false;
    /// The model at the level's first index; empty with `error` set when it cannot be made.
    BoardModel model;
    std::string error;
    /// Table position the level is played at, and the table's length (-1, 0: the entry's place
    /// in the list given to Measure and the list's length).
    int position = -1;
    int tableCount = 0;
  };

  struct BotFigures {
    /// Share of the deals won, 0..1.
    double win = 0.0;
    /// Mean of the most tapes waiting in the holder at once.
    double peakHolder = 0.0;
  };

  struct Figures {
    /// Level number, 1-based.
    int index = 0;
    std::string path, picture;
    int tapes = 0;
    /// Colours of the first pass's deal.
    int colours = 0;
    bool hard = false;
    /// The solver's verdict at the first and the second pass (false when not worked out).
    std::array<bool, 2> solvable{};
    std::array<BotFigures, Bot::kKinds> bots{};
    /// Share of all the bots' games that ended at a dead end.
    double deadEnd = 0.0;
    /// The greedy bot, buying the extra box in a dead end as the autoplay bot does, wins the
    /// first pass's deal (a retry deals the same colours again).
    bool greedyWinsWithExtraBox = false;
    std::string error;

    double Win(Bot::Kind kind) const { return bots[static_cast<int>(kind)].win; }
    /// Mean peak holder fill over the three bots.
    double PeakHolder() const;
  };

  struct Options {
    /// Deals per level (each played by every bot).
    int runs = 200;
    /// Worker threads (0: the machine's cores).
    int threads = 0;
    /// Work out the solver's verdicts.
    bool solve = true;
    std::size_t stateLimit = 2'000'000;
  };

  /// The picture a level's root names: "Level004 Fish" gives Fish.
  static std::string PictureOf(const std::string& rootName);
  /// The levels of "LevelTables/<table>"; false with `error` set when the table cannot be read.
  [[nodiscard]] static bool LoadTable(LevelSession& session, const std::string& table,
                                      std::vector<Entry>& entries, std::string& error);
  /// The figures of one entry at table `position` of a table of `count` levels.
  static Figures MeasureOne(const Entry& entry, int position, int count, const Options& options);
  /// The figures of every entry (position in `entries` = table position unless the entry says).
  static std::vector<Figures> Measure(const std::vector<Entry>& entries, const Options& options);
  /// One line per level, headed.
  static std::string Table(const std::vector<Figures>& figures, bool withSolver);
  /// {"levels": [{index, picture, tapes, colours, hard, solvable, random, greedy, lookahead,
  /// peakHolder, deadEnd}, ...]}.
  static nlohmann::ordered_json Json(const std::vector<Figures>& figures, int runs);
};

}  // namespace Pellora::Authoring

#pragma once
// Makes new levels: tapes of random lengths and angles piled over the middle of the board (the
// later ones on top), named in colours of the shipped list, and keeps the first candidate that
// passes the level check (placement, colours, winnable without the extra box for the given
// level indices) and, optionally, is hard enough for a greedy player. Deterministic: the same
// options give the same level.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "game/authoring/LevelChecker.h"

namespace Pellora::Authoring {

class LevelSession;

class LevelGenerator {
 public:
  struct Options {
    /// Tapes in the level (rounded up to a multiple of 3).
    int tapes = 24;
    std::uint64_t seed = 1;
    /// Candidates tried before giving up.
    int tries = 100;
    /// Level indices whose dealt colours must all be winnable.
    std::vector<int> indices = {0};
    /// Candidates a greedy player wins more often than this are rejected (1: any).
    double maxGreedyWinRate = 1.0;
    /// Where tape centres are drawn from (world units; tapes stay inside `bounds`).
    float centreMinX = -1.3f, centreMaxX = 1.3f, centreMinY = -1.2f, centreMaxY = 3.2f;
    float minLength = 1.2f, maxLength = 3.4f, width = 0.5f;
    LevelChecker::Bounds bounds = LevelChecker::PictureArea();
    /// The level root's name.
    std::string name = "Generated";
    /// Colour-set names the tapes are named after (one box of three per pick).
    std::vector<std::string> palette = {"Orange", "SkyBlue", "Green", "Yellow", "Blue", "Purple"};
  };

  struct Result {
    bool ok = false;
    /// The level's prefab JSON (the last candidate when none passed).
    nlohmann::ordered_json level;
    int tries = 0;
    /// Why the last candidate was rejected, or what the accepted one measured.
    std::string report;
  };

  /// One candidate layout from `rng`.
  static nlohmann::ordered_json Candidate(const Options& options, std::mt19937_64& rng);
  /// Candidates until one passes.
  static Result Generate(LevelSession& session, const Options& options);
};

}  // namespace Pellora::Authoring

#pragma once
// The difficulty curve of a table as a picture: per level, the three bots' win rates (random,
// greedy, lookahead) as lines over the level numbers, hard levels marked by a band and a label.

#include <string>
#include <vector>

#include "game/authoring/LevelStats.h"

namespace Pellora::Authoring {

class CurveChart {
 public:
  static constexpr int kWidth = 1800;
  static constexpr int kHeight = 720;

  /// Draws the chart of `figures` (one entry per level) to a PNG; false (with `error`) when it
  /// cannot be written. Needs a running engine (the text rasterizer).
  static bool Render(const std::vector<LevelStats::Figures>& figures, const std::string& title,
                     const std::string& pngPath, std::string& error);
};

}  // namespace Pellora::Authoring

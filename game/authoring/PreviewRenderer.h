#pragma once
// Pictures of levels drawn by the game's own renderer, headless (SDL's software rasteriser): a
// camera rig with the game's CameraManager frames the board for the level's camera angle as a
// level start does, and one frame is drawn. A contact sheet lays several such frames out in a
// grid.

#include <memory>
#include <string>
#include <vector>

#include "game/authoring/LevelStats.h"

namespace kelvo {
class Prefab;
}

namespace Pellora::Authoring {

class LevelSession;

class PreviewRenderer {
 public:
  /// Renders the level for `levelIndex` to a PNG at the session's screen size; with `numbers`,
  /// each tape carries its move number in the solver's winning plan (without the extra box) for
  /// the colours dealt at that index. False (with `error`) on failure.
  static bool RenderLevel(LevelSession& session, const std::shared_ptr<kelvo::Prefab>& templ,
                          int levelIndex, const std::string& pngPath, std::string& error,
                          bool numbers = false);
  /// Renders every level of the table (index i for entry i) into one sheet of `columns`
  /// columns, each frame labelled with its level number and picture, the bots' win rates over
  /// `stats` and the hard flag; the figures are worked out while the frames are drawn. False
  /// (with `error`) on failure.
  static bool RenderContactSheet(LevelSession& session, const std::string& table, int columns,
                                 const LevelStats::Options& stats, const std::string& pngPath,
                                 std::string& error);
};

}  // namespace Pellora::Authoring

#pragma once
// Turns drafts into the game's files: picture pieces and tapes as prefab instances, the level
// prefab, the level table with identifiers hashed from the paths (so the same pack writes the
// same bytes), all through the JSON library's own printer.

#include <filesystem>
#include <string>
#include <vector>

#include "Draft.h"

namespace LevelPack {

class PackWriter {
 public:
  /// An instance of Prefabs/Picture for `piece`, placed at its bounding box's centre.
  static ordered_json PieceJson(const Piece& piece);
  /// An instance of Prefabs/Tape from `tape.start` to its loose end `tape.end`.
  static ordered_json TapeJson(const TapeDraft& tape);
  /// A layouter object at `at` (board coordinates) holding `children`, turned `turnX` degrees
  /// about x (the edged grids lay out in their x-z plane).
  static ordered_json LayouterNode(const std::string& name, Vec2 at, const ordered_json& component,
                                   ordered_json children = ordered_json::array(), double turnX = 0);
  /// A 32-digit hexadecimal identifier hashed from `text`.
  static std::string Guid(const std::string& text);
  /// Writes `json` to `path` (folders made as needed); false when it cannot be written.
  static bool Write(const std::filesystem::path& path, const ordered_json& json);
  /// The table asset listing `paths` in play order.
  static ordered_json Table(const std::vector<std::string>& paths);
};

}  // namespace LevelPack

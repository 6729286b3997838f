#pragma once
// The player's switches beside the sound effects (which stay in the play data, whose format is
// fixed): music, vibration and colour patterns. Kept as plain JSON in
// "<persistent data folder>/settings.json" ({"music":true,"vibration":true,"colorPatterns":false},
// no white space), written atomically. A missing file, or one that is not such a record, gives
// the defaults below and one warning; members missing from a valid record keep their defaults.

#include <string>

#include "kelvo/storage/JsonUtility.h"

namespace Pellora {

class PlayerSettings {
 public:
  /// Background music during play.
  bool music = true;
  /// Short haptics on a peel, a full box and a dead end (where the device has a vibrator).
  bool vibration = true;
  /// A symbol per colour on tapes, box fronts and rolls, for players who tell colours apart badly.
  bool colorPatterns = false;

  /// The saved settings, or the defaults (with one warning) when the file is missing or damaged;
  /// `fromFile` (may be null) tells which.
  static PlayerSettings Load(bool* fromFile = nullptr);
  /// Writes the settings; a failure is logged and the values kept.
  void Save() const;
  /// The file's path in the current persistent data folder.
  static std::string FilePath();

  bool operator==(const PlayerSettings&) const = default;
};

KELVO_JSON_RECORD(PlayerSettings, music, vibration, colorPatterns)

}  // namespace Pellora

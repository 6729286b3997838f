#pragma once
// The pack's pictures, read from the data files under tools/level-pack/pictures: the starter
// levels (starters/NN-Title.json, their tapes placed one by one, in play order) and the pictures
// the generator tapes over (Title.json, one or more colourings of one drawing).
//
// A file is one draft, or {"variants": [draft, ...]}. A draft: "title", "tilt" [x, y, z],
// optional "palette", "colorSequence", "manualColor", "starterFrame" (default true for starters,
// false otherwise), "items" (each {"piece": {"name", "color", "outline": [[x, y], ...]}},
// {"tape": {"start": [x, y], "end": [x, y], "width", "color"}} or {"node": layouter object})
// and an optional "group" {"name", "layouter", "origin": [x, y], "begin", "end"}. A starter
// names the one idea it teaches ("idea", a LevelIdea name, checked against the shipped level by
// the content tests) and says it in a line ("lesson").

#include <string>
#include <vector>

#include "Draft.h"

namespace LevelPack {

struct Picture {
  /// The drawing's name (its file name): colourings of one drawing share it.
  std::string drawing;
  std::vector<LevelDraft> variants;
};

class PictureLibrary {
 public:
  /// Reads every file under `dir`; false with `error` naming the file and the fault.
  static bool Load(const std::string& dir, std::vector<Picture>& starters,
                   std::vector<Picture>& pictures, std::string& error);
  /// One draft from its JSON; false with `error` set.
  static bool ReadDraft(const nlohmann::json& j, bool starter, LevelDraft& out, std::string& error);
};

}  // namespace LevelPack

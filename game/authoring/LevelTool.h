#pragma once
// The command line of pellora-levels:
//
//   pellora-levels expand LEVEL [--dry-run]
//   pellora-levels solve LEVEL [--index I] [--extra] [--limit N] [--runs N]
//   pellora-levels check [TABLE] [--bounds MINX,MINY,MAXX,MAXY] [--limit N]
//   pellora-levels preview LEVEL --out PNG [--index I]
//   pellora-levels preview --table TABLE --out SHEET.png [--columns N]
//   pellora-levels generate --out FILE [--tapes N] [--seed S] [--tries K] [--index I]
//                  [--table-count C] [--max-greedy SHARE]
//   common: --assets DIR (default: the tree's assets/), --size WxH (preview)
//
// LEVEL is a resource path under the assets ("Levels/Level004") or a .prefab.json file.

#include <string>
#include <vector>

namespace Pellora::Authoring {

class LevelTool {
 public:
  /// Runs the command; returns the exit code (0 success, 1 a failed check or solve, 2 usage).
  static int Run(const std::vector<std::string>& args);
  /// The usage text.
  static std::string Usage();
};

}  // namespace Pellora::Authoring

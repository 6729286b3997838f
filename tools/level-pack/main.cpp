// level-pack: writes the game's level pack, assets/Levels/Level001 .. Level120 (.prefab.json),
// and the level table that lists them in play order, assets/LevelTables/Main.asset.json.
// Deterministic: the same build writes the same bytes every time (the engine's generator with
// fixed seeds, identifiers hashed from the level paths, the game's own colour deal per index,
// and figures that do not depend on the number of threads).
//
// The pictures are data files (PictureLibrary, tools/level-pack/pictures); PackGenerator tapes
// them over and measures every try with the level tools' bots; PackWriter writes the files.
//
// Usage:
//   level-pack [--out DIR] [--list] [--pictures DIR] [--runs N] [--tries N] [--hard-tries N]
//              [--threads T]
//     --out DIR       assets folder to write into (default: the source tree's assets/)
//     --list          print each level's figures, write nothing
//     --pictures DIR  the picture data files (default: tools/level-pack/pictures)
//     --runs N        colour deals the bots play per try (default 60)
//     --tries N, --hard-tries N   tape layouts tried per level, per hard level (48, 3000)
//     --threads T     worker threads for the bots (default: every core)
//     --levels A-B    build only levels A to B after the starters and write only those (not the
//                     table): a hard level and the levels up to the next one depend on nothing
//                     before, so ranges that start at hard levels build what a full run builds

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PackGenerator.h"
#include "PackWriter.h"
#include "PictureLibrary.h"
#include "game/authoring/LevelSession.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/OptionValue.h"

namespace {

constexpr const char* kUsage =
    "usage: level-pack [--out DIR] [--list] [--pictures DIR] [--runs N] [--tries N]\n"
    "                  [--hard-tries N] [--threads T] [--levels A-B]\n"
    "ranges: --runs, --tries and --hard-tries 0..100000, --threads 0..256,\n"
    "        --levels 1..120 with A <= B\n";

// Ranges of the counts: beyond them a run would not end in any useful time.
constexpr int kMaxCount = 100'000;
constexpr int kMaxThreads = 256;

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outDir = KELVO_DEFAULT_ASSETS_DIR;
  std::string pictureDir = LEVEL_PACK_PICTURES_DIR;
  bool list = false, partial = false;
  LevelPack::PackGenerator::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    int* count = arg == "--runs"         ? &options.runs
                 : arg == "--tries"      ? &options.tries
                 : arg == "--hard-tries" ? &options.hardTries
                 : arg == "--threads"    ? &options.threads
                                         : nullptr;
    if (arg == "--out" && hasValue) {
      outDir = argv[++i];
    } else if (arg == "--pictures" && hasValue) {
      pictureDir = argv[++i];
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--levels" && hasValue) {
      const std::string range = argv[++i];
      const std::size_t dash = range.find('-');
      const int last = LevelPack::PackGenerator::kPackSize;
      if (dash == std::string::npos ||
          !kelvo::ParseOptionInt(range.substr(0, dash).c_str(), 1, last, options.firstSlot) ||
          !kelvo::ParseOptionInt(range.substr(dash + 1).c_str(), 1, last, options.lastSlot) ||
          options.firstSlot > options.lastSlot) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      partial = true;
    } else if (count && hasValue &&
               kelvo::ParseOptionInt(argv[i + 1], 0, arg == "--threads" ? kMaxThreads : kMaxCount,
                                     *count)) {
      ++i;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Error);

  std::vector<LevelPack::Picture> starters, pictures;
  std::string error;
  if (!LevelPack::PictureLibrary::Load(pictureDir, starters, pictures, error)) {
    std::fprintf(stderr, "level-pack: %s\n", error.c_str());
    return 1;
  }
  Pellora::Authoring::LevelSession session;
  std::vector<LevelPack::PackGenerator::Level> levels;
  if (!LevelPack::PackGenerator::Build(session, starters, pictures, options, levels, error)) {
    std::fprintf(stderr, "level-pack: %s\n", error.c_str());
    return 1;
  }

  std::vector<std::string> paths;
  std::vector<Pellora::Authoring::LevelStats::Figures> figures;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const auto& l = levels[i];
    const int position = static_cast<int>(i) + 1;
    if (partial && (position < options.firstSlot || position > options.lastSlot))
      continue;  // not built, or a starter (--levels)
    const std::string path = "Levels/" + l.name;
    if (!list && !LevelPack::PackWriter::Write(outDir / (path + ".prefab.json"), l.json)) {
      std::fprintf(stderr, "level-pack: cannot write %s\n", path.c_str());
      return 1;
    }
    paths.push_back(path);
    figures.push_back(l.figures);
  }
  std::fputs(Pellora::Authoring::LevelStats::Table(figures, true).c_str(), stdout);
  if (list || partial)
    return 0;
  if (!LevelPack::PackWriter::Write(outDir / "LevelTables/Main.asset.json",
                                    LevelPack::PackWriter::Table(paths))) {
    std::fprintf(stderr, "level-pack: cannot write the level table\n");
    return 1;
  }
  std::printf("%zu levels and LevelTables/Main written to %s\n", levels.size(),
              outDir.string().c_str());
  return 0;
}

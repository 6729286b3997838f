// The table check on a small asset folder of its own: a good level passes; a tape outside the
// picture area, inconsistent colours, a level lost without the extra box and a picture that
// comes back too soon are reported.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/authoring/LevelChecker.h"
#include "game/authoring/LevelSession.h"

namespace Pellora::Authoring {
namespace {

namespace fs = std::filesystem;

std::string Tape(const std::string& colour, float x, float y, float degrees = 0.f) {
  std::ostringstream s;
  s << R"({"prefab": "Prefabs/Tape", "name": "Tape)" << colour
    << R"(", "transform": {"position": [)" << x << ", " << y << R"(, 0], "rotation": [0, 0, )"
    << degrees << "]}}";
  return s.str();
}

// The sequence goes in as raw JSON, so callers bring their own quotes and commas, and an empty
// string gives an empty list.
std::string Level(const std::string& sequence, const std::vector<std::string>& tapes) {
  std::string s = R"({"name": "L", "components": [{"type": "Level", "fields": {"manualColor": true,
      "colorSequence": [)" +
                  sequence + R"(]}}], "children": [{"name": "Stage", "components":
      [{"type": "Stage"}]})";
  // The stage is already the first child, so a comma before each tape is right and an empty tape
  // list still gives valid JSON.
  for (const std::string& t : tapes)
    s += ",\n" + t;
  return s + "]}";
}

class LevelCheckerTest : public ::testing::Test {
 protected:
  LevelCheckerTest() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Clearing it first matters because copy_file throws when its target exists, as it would after
    // a run that ended before the destructor.
    root_ = fs::temp_directory_path() / ("pellora-check-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const fs::path shipped = KELVO_DEFAULT_ASSETS_DIR;
    for (const char* f : {"GameSettings.asset.json", "ColorSetList.asset.json",
                          "Prefabs/Tape.prefab.json", "Sprites/TapeArrow.png"}) {
      fs::create_directories((root_ / f).parent_path());
      fs::copy_file(shipped / f, root_ / f);
    }
  }
  ~LevelCheckerTest() override { fs::remove_all(root_); }

  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // session reads it. Writing a path again replaces the file.
    std::ofstream(root_ / relative) << text;
  }

  fs::path root_;
};

TEST_F(LevelCheckerTest, ReportsEachFaultyLevelAndPassesTheGoodOne) {
  Write("Levels/Good.prefab.json",
        Level(R"("Orange")", {Tape("Orange", -1, 0), Tape("Orange", 0, 0), Tape("Orange", 1, 0)}));
  Write(
      "Levels/Outside.prefab.json",
      Level(R"("Orange")", {Tape("Orange", -1, 0), Tape("Orange", 0, 0), Tape("Orange", 2.5, 0)}));
  // A box takes three tapes, so four tapes break two rules at once: 4 is not divisible by 3, and
  // two boxes would need 6. Mauve adds the third complaint.
  Write("Levels/Colours.prefab.json",
        Level(R"("Orange", "Mauve")", {Tape("Orange", -1.5, 0), Tape("Orange", -0.5, 0),
                                       Tape("Orange", 0.5, 0), Tape("Orange", 1.5, 0)}));
  // Nine tapes under six Navy ones stacked in a column: the Navy boxes come only after the
  // first three leave, and six tapes cannot wait in a holder of five.
  std::vector<std::string> stack;
  for (const char* c : {"Orange", "SkyBlue", "Green"})
    for (int i = 0; i < 3; ++i)
      stack.push_back(Tape(c, 0, -0.5f));
  // With these there are 9 + 6 = 15 tapes for the five boxes of the sequence, so the counts are in
  // order and only the playing order can fail.
  for (int i = 0; i < 6; ++i)
    stack.push_back(Tape("Navy", -0.5f, 0, -90.f));
  Write("Levels/Stuck.prefab.json",
        Level(R"("Orange", "SkyBlue", "Green", "Navy", "Navy")", stack));
  // The first and the last of 130 tapes overlap in a corner; the 128 between lie elsewhere.
  std::vector<std::string> far = {Tape("Orange", -1.9f, -5.6f)};
  // 16 rows of 8 become #1 to #128, from (-1.2, -4.6) upwards and to the right. The pair in the
  // corner is therefore #0 and #129, which gives the 129 orders expected below.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 8; ++c)
      far.push_back(Tape("Orange", -1.2f + 0.45f * c, -4.6f + 0.6f * r));
  far.push_back(Tape("Orange", -1.85f, -5.5f));
  Write("Levels/FarApart.prefab.json", Level("", far));
  Write("LevelTables/Test.asset.json", R"({"type": "LevelTable", "fields": {"_levelMetaDataList": [
      {"loadPath": "Levels/Good", "guid": "1"}, {"loadPath": "Levels/Outside", "guid": "2"},
      {"loadPath": "Levels/Colours", "guid": "3"}, {"loadPath": "Levels/Stuck", "guid": "4"},
      {"loadPath": "Levels/FarApart", "guid": "5"}]}})");

  LevelSession session(root_.string());
  std::string report;
  const int failing = LevelChecker::CheckTable(session, "Test", {}, report);
  EXPECT_EQ(failing, 4) << report;
  // The lines of one level: from its status word to the next level's.
  const auto block = [&](const std::string& level) {
    // The newline ties the match to a path that ends its line; the six characters before it hold
    // the status word.
    const std::size_t at = report.find(level + "\n");
    // A level that is not found gives an empty block, so the expectations that look for text in it
    // fail. The second test keeps at - 6 from wrapping round, as the type is unsigned.
    if (at == std::string::npos || at < 6)
      return std::string();
    const std::size_t next = report.find("Levels/", at + level.size());
    return report.substr(at - 6, (next == std::string::npos ? report.size() : next) - (at - 6));
  };
  EXPECT_NE(block("Levels/Good").find("ok"), std::string::npos) << report;
  EXPECT_NE(block("Levels/Outside").find("TapeOrange #2: reaches outside the picture area"),
            std::string::npos)
      << report;
  const std::string colours = block("Levels/Colours");
  EXPECT_NE(colours.find("4 tapes: not a multiple of 3"), std::string::npos) << report;
  EXPECT_NE(colours.find("\"Mauve\" is not in the colour list"), std::string::npos) << report;
  EXPECT_NE(colours.find("2 boxes for 4 tapes"), std::string::npos) << report;
  const std::string stuck = block("Levels/Stuck");
  EXPECT_NE(stuck.find("index 3: cannot be won without the extra box"), std::string::npos)
      << report;
  // Stuck is entry 3 counted from 0; index 8 is 3 + 5, the same entry on the next round through
  // the table of five.
  EXPECT_NE(stuck.find("index 8: cannot be won"), std::string::npos) << report;
  const std::string farApart = block("Levels/FarApart");
  EXPECT_NE(farApart.find("TapeOrange #0 and TapeOrange #129 overlap 129 stacking orders apart"),
            std::string::npos)
      << report;
  // An empty block would pass here too; the expectation before this one shows that the block was
  // found.
  EXPECT_EQ(farApart.find("TapeOrange #1 and"), std::string::npos) << report;
}

TEST_F(LevelCheckerTest, APictureComesBackTwentyLevelsLaterAtTheSoonest) {
  // Sun, twenty other pictures, then Sun at 21 levels' distance (fine) and once more at once.
  const auto level = [](const std::string& picture) {
    // The level's own name is the first quoted L in the text, and "Level" does not match because
    // of the closing quote. For Sun the name becomes "L Sun".
    std::string json =
        Level(R"("Orange")", {Tape("Orange", -1, 0), Tape("Orange", 0, 0), Tape("Orange", 1, 0)});
    return json.replace(json.find(R"("L")"), 3, "\"L " + picture + "\"");
  };
  std::string entries;
  const auto add = [&](const std::string& picture) {
    Write("Levels/" + picture + ".prefab.json", level(picture));
    // The guid is the length of the text gathered so far, read before the append. It grows with
    // each entry, so it stays unique even where the path of Sun repeats.
    entries += std::string(entries.empty() ? "" : ", ") + R"({"loadPath": "Levels/)" + picture +
               R"(", "guid": ")" + std::to_string(entries.size()) + "\"}";
  };
  add("Sun");
  // These are levels 2 to 21, so Sun stands at 1, 22 and 23. The distance 22 - 1 = 21 passes; 23 -
  // 22 = 1 is the single failure, and its message names level 22.
  for (int i = 1; i <= 20; ++i)
    add("Other" + std::to_string(i));
  add("Sun");
  add("Sun");
  Write("LevelTables/Pictures.asset.json",
        R"({"type": "LevelTable", "fields": {"_levelMetaDataList": [)" + entries + "]}}");
  LevelSession session(root_.string());
  std::string report;
  EXPECT_EQ(LevelChecker::CheckTable(session, "Pictures", {}, report), 1) << report;
  EXPECT_NE(report.find("the picture Sun is level 22's too"), std::string::npos) << report;
}

TEST_F(LevelCheckerTest, AnUnreadableTableIsAnError) {
  LevelSession session(root_.string());
  std::string report;
  // A negative result sets an unreadable table apart from 0, which is a table without failing
  // levels.
  EXPECT_EQ(LevelChecker::CheckTable(session, "Missing", {}, report), -1);
  EXPECT_NE(report.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace Pellora::Authoring

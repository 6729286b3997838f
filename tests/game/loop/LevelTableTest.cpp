/*
 * Exercises LevelTable, which maps a growing level index onto a finite list of prefab paths by
 * wrapping around, then loads or instantiates the entry it lands on. The helper numbers its
 * prefabs, so the name of a loaded object tells which entry was picked. Assets are written before
 * the engine starts.
 */
#include "game/loop/LevelTable.h"

#include "game/GameFixture.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

class LevelTableTest : public testing::GameFixture {
 protected:
  void WriteTable(int entries) {
    // Entry i points at Levels/L<i>, whose root object is named "Level <i>". The comma precedes
    // all entries but the first, which keeps the list valid JSON.
    std::string list;
    for (int i = 0; i < entries; ++i) {
      if (i)
        list += ",";
      list += R"({"loadPath":"Levels/L)" + std::to_string(i) + R"(","guid":"g)" +
              std::to_string(i) + "\"}";
      // The smallest level the load check passes: a Level and one tape.
      WriteAsset("Levels/L" + std::to_string(i) + ".prefab.json",
                 R"({"name":"Level )" + std::to_string(i) +
                     R"(","components":[{"type":"Level"}],)"
                     R"("children":[{"name":"Tape","components":[{"type":"Tape"}]}]})");
    }
    WriteAsset("LevelTables/Main.asset.json",
               R"({"type":"LevelTable","fields":{"_levelMetaDataList":[)" + list + "]}}");
  }
};

TEST_F(LevelTableTest, WrapsAroundItsEntries) {
  WriteTable(10);
  StartEngine();
  auto table = LevelTable::Load("Main");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Count(), 10);
  struct Case {
    int index, actual, loops;
  };
  // Indices 9 and 10 sit on either side of the wrap. With 10 entries, 23 gives entry 23 % 10 = 3
  // after 23 / 10 = 2 full passes.
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {9, 9, 0}, {10, 0, 1}, {23, 3, 2}}) {
    EXPECT_EQ(table->GetActualLevelIndex(c.index), c.actual) << c.index;
    EXPECT_EQ(table->GetLoopCount(c.index), c.loops) << c.index;
  }
  auto t = table->LoadTemplate(10);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Root().Name(), "Level 0");
  EXPECT_EQ(t, table->LoadTemplate(0));  // one shared template

  kelvo::GameObject* parent = kelvo::GameObject::Create("Container");
  // Instantiate wraps as well: index 13 lands on entry 3.
  kelvo::GameObject* copy = table->Instantiate(13, &parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Level 3");
  EXPECT_EQ(copy->Parent(), parent);
}

TEST_F(LevelTableTest, EmptyTableKeepsTheIndex) {
  LevelTable empty;
  // A count of 0 cannot serve as a divisor, so the index comes back unchanged and no pass is
  // counted.
  EXPECT_EQ(empty.GetActualLevelIndex(7), 7);
  EXPECT_EQ(empty.GetLoopCount(7), 0);
}

TEST_F(LevelTableTest, MissingTemplateOrTableWarnsWithItsPath) {
  WriteAsset(
      "LevelTables/Broken.asset.json",
      R"({"type":"LevelTable","fields":{"_levelMetaDataList":[{"loadPath":"Levels/Nope"}]}})");
  StartEngine();
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  auto table = LevelTable::Load("Broken");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->LoadTemplate(0), nullptr);
  EXPECT_EQ(LevelTable::Load("Absent"), nullptr);
  // The order matters here: the dead entry is reported first, then the absent table. The entry's
  // missing guid adds no warning.
  EXPECT_EQ(
      warnings.Messages(kelvo::LogLevel::Warning),
      (std::vector<std::string>{"Levels/Nopeが存在しません", "LevelTables/Absentが存在しません"}));
}

}  // namespace
}  // namespace Pellora

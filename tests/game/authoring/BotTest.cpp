// The level tools' bots and figures: the deal they play is the game's own for each index, every
// bot loses a board no tap order wins and wins one that cannot be lost, and the figures of a
// table do not depend on the number of threads.

#include <gtest/gtest.h>

#include "game/authoring/BoardModel.h"
#include "game/authoring/Bot.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/LevelStats.h"
#include "game/authoring/Solver.h"
#include "game/board/Level.h"
#include "game/loop/LevelTable.h"

namespace Pellora::Authoring {
namespace {

/// `colours[i]` is tape i's colour; `need[i]` the tapes that must go first.
BoardModel Model(const std::vector<int>& colours, const std::vector<std::vector<int>>& need,
                 std::vector<int> sequence, int openBoxes, int holder) {
  BoardModel m;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    BoardModel::TapeInfo t;
    t.name = "Tape" + std::to_string(colours[i]);
    t.colour = colours[i];
    for (const int n : need[i])
      t.need.Add(n);
    m.tapes.push_back(t);
  }
  m.colourNames = {"R", "G", "B"};
  m.sequence = std::move(sequence);
  m.openBoxes = openBoxes;
  m.holderCapacity = holder;
  return m;
}

TEST(BotTest, EveryBotLosesALostBoardAndWinsOneThatCannotBeLost) {
  // One box open, one holder place: the three reds lie under two greens and one red, which
  // cannot all wait at once.
  const BoardModel lost = Model({1, 1, 0, 0, 0, 1}, {{}, {}, {}, {0}, {1}, {2}}, {0, 1}, 1, 1);
  // Three reds, then three greens under them, with a box for each colour from the start.
  const BoardModel easy = Model({0, 0, 0, 1, 1, 1}, {{}, {}, {}, {0}, {1}, {2}}, {0, 1}, 2, 1);
  Solver::Options o;
  o.playouts = 0;
  ASSERT_EQ(Solver::Solve(lost, o).outcome, Solver::Outcome::Lost);
  for (int k = 0; k < Bot::kKinds; ++k) {
    SCOPED_TRACE(Bot::Name(static_cast<Bot::Kind>(k)));
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
      EXPECT_FALSE(Bot::Play(lost, static_cast<Bot::Kind>(k), seed).won);
      const Bot::Game g = Bot::Play(easy, static_cast<Bot::Kind>(k), seed);
      EXPECT_TRUE(g.won);
      EXPECT_EQ(g.taps, 6);
      EXPECT_EQ(g.peakHolder, 0);
    }
  }
}

// The deal worked out off the engine is the one the game gives the level at that index.
TEST(BotTest, DealtModelsMatchTheGamesDealAtEachIndex) {
  LevelSession session;
  const std::shared_ptr<LevelTable> table = LevelTable::Load("Main");
  ASSERT_NE(table, nullptr);
  for (int i = 0; i < std::min(table->Count(), 30); i += 3) {
    SCOPED_TRACE(table->_levelMetaDataList[i].loadPath);
    const auto templ = table->LoadTemplate(i);
    ASSERT_NE(templ, nullptr);
    Level* level = session.Open(templ, i);
    ASSERT_NE(level, nullptr);
    const BoardModel base = BoardModel::FromLevel(*level, i);
    for (const int index : {i, i + table->Count(), i + 7 * table->Count()}) {
      level = session.Open(templ, index);
      ASSERT_NE(level, nullptr);
      const BoardModel game = BoardModel::FromLevel(*level, index);
      const BoardModel dealt = base.Dealt(index);
      EXPECT_EQ(dealt.sequence, game.sequence) << index;
      EXPECT_EQ(dealt.colourNames, game.colourNames) << index;
      ASSERT_EQ(dealt.TapeCount(), game.TapeCount());
      for (int t = 0; t < game.TapeCount(); ++t)
        EXPECT_EQ(dealt.tapes[t].colour, game.tapes[t].colour) << index << " tape " << t;
    }
    session.Close();
  }
}

TEST(BotTest, TableFiguresDoNotDependOnTheThreadCount) {
  LevelSession session;
  std::vector<LevelStats::Entry> entries;
  std::string error;
  ASSERT_TRUE(LevelStats::LoadTable(session, "Main", entries, error)) << error;
  entries.resize(std::min<std::size_t>(entries.size(), 12));
  LevelStats::Options o;
  o.runs = 6;
  o.solve = false;
  o.threads = 1;
  const auto one = LevelStats::Measure(entries, o);
  o.threads = 5;
  const auto five = LevelStats::Measure(entries, o);
  EXPECT_EQ(LevelStats::Json(one, o.runs), LevelStats::Json(five, o.runs));
  EXPECT_EQ(LevelStats::Json(one, o.runs)["levels"].size(), entries.size());
}

}  // namespace
}  // namespace Pellora::Authoring

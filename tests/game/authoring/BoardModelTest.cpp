// The rules' model read from real levels: the cover graph reduced to tapes (through pictures),
// and the solver's plans played on the game's own tapes, whose probes must agree.

#include <gtest/gtest.h>

#include "game/authoring/BoardModel.h"
#include "game/authoring/LevelSession.h"
#include "game/authoring/Solver.h"
#include "game/board/BoardFixture.h"
#include "game/board/Level.h"
#include "game/board/Tape.h"
#include "game/loop/LevelTable.h"

namespace Pellora::Authoring {
namespace {

class BoardModelTest : public Pellora::testing::BoardFixture {};

TEST_F(BoardModelTest, PicturesPassCoversOnAndNeverFallUncovered) {
  StartBoard(R"("randomize": false)");
  Tape* under = AddTape("TapeC0", 0.f, 0.f, 2.f);  // x -0.25..0.25, y 0..2
  AddPicture("Patch", -0.5f, 0.5f, 0.5f, 1.5f);    // over `under`
  AddTape("TapeC0", 0.3f, 1.f, 2.f, -90.f);        // over the patch only, x 0.3..2.3
  AddTape("TapeC0", 3.f, 0.f, 1.f);                // under a picture nothing covers
  AddPicture("Lid", 2.8f, 0.2f, 3.2f, 0.8f);
  level->Initialize({}, 0);
  ASSERT_EQ(level->Tapes().size(), 3u);

  std::string error;
  const BoardModel m = BoardModel::FromLevel(*level, 0, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(m.TapeCount(), 3);
  EXPECT_EQ(m.tapes[0].order, under->Order());
  EXPECT_TRUE(m.tapes[0].need.Has(1));  // through the patch
  EXPECT_EQ(m.tapes[0].need.Count(), 1);
  EXPECT_FALSE(m.tapes[0].stuck);
  EXPECT_EQ(m.tapes[1].need.Count(), 0);
  EXPECT_TRUE(m.tapes[2].stuck);
  EXPECT_EQ(m.sequence, std::vector<int>({m.tapes[0].colour}));
  // The game agrees at the start: only the top tape can be removed.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m.Free(i, {}), level->Tapes()[i]->CanRemove()) << i;
}

// Every shipped level the search wins (the table check reports the others): each tap of the
// plan finds the game's tape removable, and the board ends empty.
TEST(BoardModelShippedTest, PlansPlayOnTheGameTapes) {
  LevelSession session;
  const std::shared_ptr<LevelTable> table = LevelTable::Load("Main");
  ASSERT_NE(table, nullptr);
  int played = 0;
  for (int i = 0; i < table->Count(); ++i) {
    SCOPED_TRACE(table->_levelMetaDataList[i].loadPath);
    const auto templ = table->LoadTemplate(i);
    ASSERT_NE(templ, nullptr);
    Level* level = session.Open(templ, i);
    ASSERT_NE(level, nullptr);
    std::string error;
    const BoardModel m = BoardModel::FromLevel(*level, i, &error);
    Solver::Options o;
    o.playouts = 0;
    o.difficulty = false;
    o.stateLimit = 200'000;
    const Solver::Result r = Solver::Solve(m, o);
    if (r.outcome != Solver::Outcome::Won)
      continue;
    ++played;
    for (const Solver::Move& mv : r.plan) {
      ASSERT_GE(mv.tape, 0);
      Tape* tape = level->Tapes()[mv.tape].Get();
      ASSERT_TRUE(tape->CanRemove()) << m.tapes[mv.tape].name << " #" << m.tapes[mv.tape].order;
      ASSERT_TRUE(tape->Remove(tape->GetPositionAt(0.5f)).has_value());
      for (int f = 0; f < 120 && tape->Removing(); ++f)
        session.GetEngine().Step(1.f / 60.f);
      ASSERT_FALSE(tape->Removing());
    }
    for (const auto& t : level->Tapes())
      EXPECT_TRUE(t->Removed());
  }
  EXPECT_GT(played, 0);
}

}  // namespace
}  // namespace Pellora::Authoring

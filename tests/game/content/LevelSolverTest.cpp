// The content check's model of play on small boards built in code.

#include "game/board/LevelSolver.h"

#include "game/board/BoardFixture.h"

namespace Pellora {
namespace {

class LevelSolverTest : public testing::BoardFixture {
 protected:
  void SetUp() override { StartBoard(R"("randomize": false)"); }
};

TEST_F(LevelSolverTest, HolderAndBoxesDecideAStackOfAlternatingColours) {
  // One stack, bottom to top C1 C0 C1 C0 C1 C0: the boxes come as C0, then C1.
  for (int i = 0; i < 6; ++i)
    AddTape(i % 2 ? "TapeC0" : "TapeC1", 0.f, 0.f, 2.f);
  level->Initialize({}, 0);
  ASSERT_EQ(level->ContainerColorSets().size(), 2u);

  struct Case {
    int boxes, holder;
    bool won;
    int removed;
  };
  for (const Case& c :
       std::vector<Case>{{1, 0, false, 1}, {1, 1, false, 3}, {1, 2, true, 6}, {2, 0, true, 6}}) {
    const LevelSolver::Result r = LevelSolver::Play(*level, c.boxes, c.holder);
    EXPECT_EQ(r.won, c.won) << c.boxes << " boxes, holder " << c.holder;
    EXPECT_EQ(r.removedTapes, c.removed) << c.boxes << " boxes, holder " << c.holder;
    EXPECT_EQ(r.failure.empty(), c.won) << r.failure;
  }
  // Play runs on a copy: the board itself is untouched.
  for (const auto& t : level->Tapes())
    EXPECT_FALSE(t->Removed());
}

TEST_F(LevelSolverTest, APictureFallsOnlyWhenSomethingLayOverIt) {
  AddTape("TapeC0", 0.f, 0.f, 2.f);
  AddPicture("Piece", -1.f, 0.5f, 1.f, 1.5f);
  level->Initialize({}, 0);
  LevelSolver::Result stuck = LevelSolver::Play(*level, 3, 5);
  EXPECT_FALSE(stuck.won);
  EXPECT_EQ(stuck.removedTapes, 0);
  EXPECT_NE(stuck.failure.find("no free tape"), std::string::npos) << stuck.failure;
}

TEST_F(LevelSolverTest, ATapeOverThePictureFreesTheTapeUnderIt) {
  AddTape("TapeC0", 0.f, 0.f, 2.f);
  AddPicture("Piece", -1.f, 0.5f, 1.f, 1.5f);
  AddTape("TapeC0", -0.9f, 1.f, 1.8f, -90.f);
  level->Initialize({}, 0);
  const LevelSolver::Result r = LevelSolver::Play(*level, 3, 5);
  EXPECT_TRUE(r.won) << r.failure;
  EXPECT_EQ(r.removedTapes, 2);
}

}  // namespace
}  // namespace Pellora

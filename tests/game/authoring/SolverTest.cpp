// The search on hand-made boards with known answers, and against an exhaustive search without
// any pruning on many small random boards.

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "game/authoring/BoardState.h"
#include "game/authoring/Solver.h"

namespace Pellora::Authoring {
namespace {

constexpr int R = 0, B = 1, G = 2;

struct TapeDraft {
  int colour;
  std::vector<int> need;  // tapes that must be gone first
};

BoardModel Board(const std::vector<TapeDraft>& tapes, std::vector<int> sequence, int open,
                 int holder, int locked = 0) {
  BoardModel m;
  m.colourNames = {"Red", "Blue", "Green"};
  for (std::size_t i = 0; i < tapes.size(); ++i) {
    BoardModel::TapeInfo t;
    t.name = "Tape" + m.colourNames[tapes[i].colour];
    t.order = static_cast<int>(i);
    t.colour = tapes[i].colour;
    for (int n : tapes[i].need)
      t.need.Add(n);
    m.tapes.push_back(t);
  }
  m.sequence = std::move(sequence);
  m.openBoxes = open;
  m.holderCapacity = holder;
  m.lockedBoxes = locked;
  return m;
}

Solver::Options Quiet() {
  Solver::Options o;
  o.playouts = 0;
  return o;
}

struct Hash {
  std::size_t operator()(const BoardState& s) const { return s.Hash(); }
};
using Memo = std::unordered_map<BoardState, bool, Hash>;

/// Every tap on every free tape, with no pruning (only a memo of the states settled).
bool Exhaustive(const BoardModel& m, const BoardState& s, Memo& memo) {
  if (s.Won(m))
    return true;
  if (auto it = memo.find(s); it != memo.end())
    return it->second;
  bool won = false;
  for (int t = 0; t < m.TapeCount() && !won; ++t) {
    if (s.removed.Has(t) || !m.Free(t, s.removed))
      continue;
    BoardState next = s;
    won = next.Tap(m, t) && Exhaustive(m, next, memo);
  }
  memo.emplace(s, won);
  return won;
}

/// Replays a plan by the rules; whether every move was allowed and the board ends empty.
bool Replays(const BoardModel& m, const std::vector<Solver::Move>& plan) {
  BoardState s = BoardState::Start(m);
  for (const Solver::Move& mv : plan) {
    if (mv.tape < 0) {
      if (!s.Unlock(m))
        return false;
      continue;
    }
    if (s.removed.Has(mv.tape) || !m.Free(mv.tape, s.removed) || !s.Tap(m, mv.tape))
      return false;
  }
  return s.Won(m);
}

// Three blue tapes lie over three red ones; one open box, red first.
std::vector<TapeDraft> BlueOverRed() {
  return {{B, {}}, {B, {}}, {B, {}}, {R, {0, 1, 2}}, {R, {0, 1, 2}}, {R, {0, 1, 2}}};
}

// Putting a free red tape into the red box at once loses: the box must be kept for the two
// reds that uncover the blues, while the holder's one place takes a red later on.
std::vector<TapeDraft> BoxTooSoon() {
  return {{R, {}}, {R, {}}, {R, {}}, {R, {1}}, {R, {2}}, {R, {}}, {B, {3}}, {B, {4}}, {B, {4}}};
}

TEST(SolverTest, HandMadeBoards) {
  struct Case {
    const char* name;
    BoardModel model;
    bool allowExtra;
    Solver::Outcome expected;
  };
  const Case cases[] = {
      {"three free tapes, one box", Board({{R, {}}, {R, {}}, {R, {}}}, {R}, 3, 5), false,
       Solver::Outcome::Won},
      {"lost by the holder: blues wait, one place", Board(BlueOverRed(), {R, B}, 1, 1), false,
       Solver::Outcome::Lost},
      {"the same with room for the blues", Board(BlueOverRed(), {R, B}, 1, 3), false,
       Solver::Outcome::Won},
      {"the extra box saves it when allowed", Board(BlueOverRed(), {R, B}, 1, 1, 1), true,
       Solver::Outcome::Won},
      {"not when it is not", Board(BlueOverRed(), {R, B}, 1, 1, 1), false, Solver::Outcome::Lost},
      {"a tape that never comes free",
       [] {
         BoardModel m = Board({{R, {}}, {R, {}}, {R, {}}}, {R}, 1, 5);
         m.tapes[2].stuck = true;
         return m;
       }(),
       false, Solver::Outcome::Lost},
      {"the box kept for the right tapes", Board(BoxTooSoon(), {R, B, R}, 1, 1), false,
       Solver::Outcome::Won},
      {"last tapes may stay in the holder", Board({{R, {}}, {B, {}}, {G, {}}}, {R}, 1, 2), false,
       Solver::Outcome::Won},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Solver::Options o = Quiet();
    o.allowExtraBox = c.allowExtra;
    const Solver::Result r = Solver::Solve(c.model, o);
    EXPECT_EQ(r.outcome, c.expected);
    if (r.outcome == Solver::Outcome::Won) {
      EXPECT_TRUE(Replays(c.model, r.plan)) << Solver::Describe(c.model, r.plan);
    }
  }
}

TEST(SolverTest, AWinThatKeepsTheBoxForTheRightTapesIsFound) {
  const BoardModel m = Board(BoxTooSoon(), {R, B, R}, 1, 1);
  Solver::Options o = Quiet();
  o.playouts = 200;
  const Solver::Result r = Solver::Solve(m, o);
  ASSERT_EQ(r.outcome, Solver::Outcome::Won);
  ASSERT_TRUE(Replays(m, r.plan));
  // The first move must not fill the red box with a red that uncovers nothing.
  EXPECT_TRUE(r.plan[0].tape == 1 || r.plan[0].tape == 2) << Solver::Describe(m, r.plan);
  EXPECT_EQ(r.maxHolder, 1);
  // A greedy player fills the box at once and usually loses; the search does not.
  EXPECT_LT(r.greedyWinRate, 1.0);
  EXPECT_GE(r.greedyWinRate, 0.0);
}

TEST(SolverTest, CountsForcedMovesAlongThePlan) {
  // A chain: each tape lies over the next, so every move is the only one.
  const BoardModel chain = Board({{R, {}}, {R, {0}}, {R, {1}}}, {R}, 1, 5);
  EXPECT_EQ(Solver::Solve(chain, Quiet()).forcedMoves, 3);
  // Three free tapes: any of them wins until one is left.
  const BoardModel loose = Board({{R, {}}, {R, {}}, {R, {}}}, {R}, 1, 5);
  EXPECT_EQ(Solver::Solve(loose, Quiet()).forcedMoves, 1);  // only the last tape
}

TEST(SolverTest, AgreesWithExhaustiveSearchOnRandomBoards) {
  std::mt19937 rng(12345);
  int won = 0, lost = 0;
  for (int round = 0; round < 300; ++round) {
    const int boxes = 2 + static_cast<int>(rng() % 3);  // 6 to 12 tapes
    std::vector<int> colours, sequence;
    for (int b = 0; b < boxes; ++b) {
      const int c = static_cast<int>(rng() % 3);
      sequence.push_back(c);
      colours.insert(colours.end(), 3, c);
    }
    std::shuffle(colours.begin(), colours.end(), rng);
    std::vector<TapeDraft> tapes;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      TapeDraft t{colours[i], {}};
      for (std::size_t j = 0; j < i; ++j)  // covers go up the stack: i waits for some j < i
        if (rng() % 4 == 0)
          t.need.push_back(static_cast<int>(j));
      tapes.push_back(t);
    }
    const BoardModel m =
        Board(tapes, sequence, 1 + static_cast<int>(rng() % 2), static_cast<int>(rng() % 3));
    Memo memo;
    const bool expected = Exhaustive(m, BoardState::Start(m), memo);
    const Solver::Result r = Solver::Solve(m, Quiet());
    ASSERT_EQ(r.outcome == Solver::Outcome::Won, expected) << "round " << round;
    if (expected) {
      ASSERT_TRUE(Replays(m, r.plan)) << "round " << round;
      ++won;
    } else {
      ++lost;
    }
  }
  // Both answers occur, so the comparison means something.
  EXPECT_GT(won, 20);
  EXPECT_GT(lost, 20);
}

TEST(SolverTest, GivesUpAtTheStateLimit) {
  const BoardModel m = Board(BlueOverRed(), {R, B}, 1, 1);
  Solver::Options o = Quiet();
  o.stateLimit = 1;
  EXPECT_EQ(Solver::Solve(m, o).outcome, Solver::Outcome::Unknown);
}

}  // namespace
}  // namespace Pellora::Authoring

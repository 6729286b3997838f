/*
 * Tests how Level::Initialize colours the tapes and orders the row of boxes, and how
 * Level::PeelOrder ranks tapes by what covers them. Boards are laid out first, then initialised,
 * and results are read back from the tape objects' names and from ContainerColorSets(). The
 * dealing tests let the level recolour tapes that all start as C0, while the sequence cases keep
 * the tapes' own colours and look at box order. The last test covers a tape whose name matches no
 * set.
 */
#include <algorithm>
#include <map>

#include "game/board/BoardFixture.h"
#include "kelvo/core/Log.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

using ::testing::ElementsAre;

// The colour is read from the object's name because dealing renames the object: "TapeC3" gives
// "C3". A name shorter than four characters would make substr throw.
std::string SetName(const Tape* t) {
  const std::string& n = t->gameObject().Name();
  return n.substr(4);
}

class ColorAssignmentTest : public testing::BoardFixture {
 protected:
  /// Tapes far enough apart that none covers another.
  std::vector<Tape*> Loose(int count) {
    std::vector<Tape*> out;
    // Every tape starts as C0, so any other colour seen after Initialize() came from the deal.
    for (int i = 0; i < count; ++i)
      out.push_back(AddTape("TapeC0", 3.f * static_cast<float>(i), 0.f, 1.f));
    return out;
  }
  std::vector<std::string> BoxNames() const {
    std::vector<std::string> out;
    for (const ColorSet* c : level->ContainerColorSets())
      out.push_back(c->Name());
    return out;
  }
};

struct DealCase {
  const char* name;
  int tapes;
  int boxes;
};

class DealTest : public ColorAssignmentTest, public ::testing::WithParamInterface<DealCase> {};

TEST_P(DealTest, RowHoldsEveryChosenColourAndTheTapesFollowIt) {
  StartBoard(R"("minColors":2,"maxColors":3)");
  const DealCase& c = GetParam();
  const std::vector<Tape*> tapes = Loose(c.tapes);
  level->Initialize({}, 11);

  const std::vector<std::string> boxes = BoxNames();
  ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
  std::map<std::string, int> boxCount, tapeCount;
  for (const auto& b : boxes)
    ++boxCount[b];
  for (const Tape* t : tapes)
    ++tapeCount[SetName(t)];
  EXPECT_GE(boxCount.size(), 2u);
  EXPECT_LE(boxCount.size(), 3u);
  int dealt = 0;
  for (const auto& [name, n] : tapeCount) {
    ASSERT_TRUE(boxCount.count(name)) << name << " has tapes but no box";
    // Only an upper bound, since boxes round up: ten tapes get four boxes with twelve places,
    // leaving two unfilled.
    EXPECT_LE(n, 3 * boxCount[name]);
    dealt += n;
  }
  EXPECT_EQ(dealt, c.tapes);
  if (c.tapes % 3 == 0) {
    for (const auto& [name, n] : boxCount)
      EXPECT_EQ(tapeCount[name], 3 * n) << name;
  }
  // Each tape resolves to the very set its box shows.
  for (Tape* t : tapes)
    EXPECT_EQ(t->ColorSet(), colors->Get(SetName(t)));
}

INSTANTIATE_TEST_SUITE_P(Rows, DealTest,
                         ::testing::Values(DealCase{"NineTapesThreeBoxes", 9, 3},
                                           DealCase{"TenTapesFourBoxes", 10, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ColorAssignmentTest, SameIndexGivesSameNamesAndBoxOrder) {
  StartBoard();
  const std::vector<Tape*> first = Loose(12);
  level->Initialize({}, 42);
  // Kept as strings before `level` is repointed below, because BoxNames() reads whichever level
  // the fixture holds at the time.
  const std::vector<std::string> firstBoxes = BoxNames();
  std::vector<std::string> firstNames;
  for (Tape* t : first)
    firstNames.push_back(t->gameObject().Name());

  // A second copy of the board, far away, loaded for the same index.
  levelObject = kelvo::GameObject::Create("Level2");
  levelObject->transform().SetPosition({0.f, 100.f, 0.f});
  level = levelObject->AddComponent<Level>();
  const std::vector<Tape*> second = Loose(12);
  level->Initialize({}, 42);
  std::vector<std::string> secondNames;
  for (Tape* t : second)
    secondNames.push_back(t->gameObject().Name());
  EXPECT_EQ(secondNames, firstNames);
  EXPECT_EQ(BoxNames(), firstBoxes);
}

TEST_F(ColorAssignmentTest, FirstWindowOfThePeelOrderCarriesTheFirstBoxes) {
  // Window: 0 in the holder + 3 boxes × 3 = 9 tapes.
  StartBoard(R"("minColors":6,"maxColors":6,"tapeContainerCount":3,
                "temporaryTapeContainerCapacity":0)");
  const std::vector<Tape*> tapes = Loose(36);
  level->Initialize({}, 3);
  const std::vector<std::string> boxes = BoxNames();
  ASSERT_EQ(boxes.size(), 12u);
  // Loose tapes peel in tapes order.
  ASSERT_EQ(Level::PeelOrder(tapes), tapes);
  // Window w pairs boxes 3w to 3w+2 with tapes 9w to 9w+8; for w = 1 that is boxes 3 to 5 and
  // tapes 9 to 17.
  for (int window = 0; window < 4; ++window) {
    std::vector<std::string> expected, got;
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k)
        expected.push_back(boxes[static_cast<std::size_t>(3 * window + i)]);
    }
    for (int i = 0; i < 9; ++i)
      got.push_back(SetName(tapes[static_cast<std::size_t>(9 * window + i)]));
    // Only the mix of colours within a window is fixed, not which tape gets which, so both sides
    // are sorted.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "window " << window;
  }
}

TEST_F(ColorAssignmentTest, TapeCoveredThroughAPictureWaitsForTheTapeAbove) {
  StartBoard(R"("randomize":false)");
  // With width 0.5, Below spans x from -0.25 to 0.25 and Above from 0.35 to 0.85, so the two never
  // touch and only the picture links them.
  Tape* below = AddTape("Below", 0.f, -0.5f, 1.f);
  AddPicture("Picture", -1.f, -1.f, 1.f, 1.f);
  Tape* above = AddTape("Above", 0.6f, -0.9f, 0.5f);  // over the picture, clear of Below
  level->Initialize({}, 0);
  ASSERT_TRUE(above->OverStickables().empty());
  EXPECT_THAT(Names(below->OverStickables()), ElementsAre("Picture"));  // no tape touches it
  EXPECT_THAT(Names(below->DependentStickables()), ElementsAre("Picture", "Above"));
  // Below is passed first yet comes second: the order has to follow the transitive covers, as the
  // direct ones show no tape over it.
  EXPECT_THAT(Names(Level::PeelOrder({below, above})), ElementsAre("Above", "Below"));
}

TEST_F(ColorAssignmentTest, FreeTapeCoveringMostGoesFirstAndTheFirstWinsATie) {
  StartBoard(R"("randomize":false)");
  // Three columns of stacked tapes; their tops cover 4, 6 and 6 tapes.
  std::vector<Tape*> tapes;
  const int heights[] = {4, 6, 6};
  for (int column = 0; column < 3; ++column) {
    // The `<=` puts one more tape in a column than its height, so the top tape covers exactly that
    // number.
    for (int i = 0; i <= heights[column]; ++i) {
      Tape* t = AddTape("T" + std::to_string(column) + "_" + std::to_string(i),
                        3.f * static_cast<float>(column), 0.f, 1.f);
      tapes.push_back(t);
    }
  }
  level->Initialize({}, 0);
  const std::vector<Tape*> order = Level::PeelOrder(tapes);
  ASSERT_EQ(order.size(), tapes.size());
  EXPECT_EQ(Label(order[0]), "T1_6");
  // With T1_6 taken, T1_5 is free but covers only 5, so T2_6 with its 6 goes next.
  EXPECT_EQ(Label(order[1]), "T2_6");
  EXPECT_EQ(order[0]->DependedCount(), 6);
}

// A tape that takes its covers from `links` instead of from colliders, so a test can build a cycle
// that stacked tapes would not form.
class CycleTape : public Tape {
 public:
  void SetOverStickables(std::vector<kelvo::physics::Collider*>&) override {
    for (Stickable* s : links)
      SetOverStickable(*s);
  }
  // Not owned; must be filled before Stickable::Initialize() for the links to count.
  std::vector<Stickable*> links;
};

TEST_F(ColorAssignmentTest, CoverCycleTakesTheFirstPendingTapeAndLogs) {
  StartBoard();
  auto* a = kelvo::GameObject::Create("A")->AddComponent<CycleTape>();
  auto* b = kelvo::GameObject::Create("B")->AddComponent<CycleTape>();
  auto* free = kelvo::GameObject::Create("Free")->AddComponent<CycleTape>();
  a->links = {b};
  b->links = {a};
  Stickable::Initialize({a, b, free});

  testing_support::LogCapture errors(kelvo::LogLevel::Error);
  // Free goes first although passed last, being the only uncovered tape. A and B then block each
  // other, so A, the first still pending, is forced out with one error. That uncovers B, which
  // follows without a second error.
  EXPECT_THAT(Names(Level::PeelOrder({a, b, free})), ElementsAre("Free", "A", "B"));
  EXPECT_EQ(errors.Count(kelvo::LogLevel::Error), 1);
}

struct SequenceCase {
  const char* name;
  std::vector<std::string> tapes;  // colour-set names, bottom to top
  std::vector<std::string> authored;
  std::vector<std::string> boxes;
};

class SequenceTest : public ColorAssignmentTest,
                     public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, BoxOrderWithoutRandomisation) {
  StartBoard();
  const SequenceCase& c = GetParam();
  // Replaced before any tape is added, since AddTape() hands the current `colors` to each tape.
  colors = std::make_shared<ColorSetList>();
  for (const char* n : {"Red", "Blue", "Green"}) {
    ColorSet set;
    set._name = n;
    colors->_colorSets.push_back(set);
  }
  float x = 0.f;
  for (const std::string& n : c.tapes)
    AddTape("Tape" + n, x += 3.f, 0.f, 1.f);
  level->manualColor = true;
  level->colorSequence = c.authored;
  level->Initialize({}, 0);
  EXPECT_EQ(BoxNames(), c.boxes);
  for (const ColorSet* set : level->ContainerColorSets()) {
    EXPECT_EQ(set, colors->Get(set->Name()));  // the list's own sets: compared by identity
  }
}

// Without an authored order, tapes are counted from the top and a colour earns a box at its third
// tape. In the first case the count runs Blue, Blue, Red, Red, Blue, Red: Blue reaches three at
// the fifth tape and Red at the sixth, hence Blue before Red. In the last case Green is in the
// colour list, but no tape wears it, so it gets no box.
INSTANTIATE_TEST_SUITE_P(
    Orders, SequenceTest,
    ::testing::Values(
        SequenceCase{"ThirdFromTheTopDecides",
                     {"Red", "Blue", "Red", "Red", "Blue", "Blue"},
                     {},
                     {"Blue", "Red"}},
        SequenceCase{"LeftoverTapesGetNoBox", {"Red", "Red", "Blue", "Red", "Red"}, {}, {"Red"}},
        SequenceCase{"AuthoredOrderWins",
                     {"Red", "Blue", "Red", "Red", "Blue", "Blue"},
                     {"Red", "Blue"},
                     {"Red", "Blue"}},
        SequenceCase{
            "UnknownAuthoredNameIsLeftOut", {"Red", "Red", "Red"}, {"Red", "Green"}, {"Red"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ColorAssignmentTest, UnknownColourNameLogsAndTakesARandomSet) {
  StartBoard();
  Tape* t = AddTape("TapeMauve", 0.f, 0.f, 1.f);
  testing_support::LogCapture infos(kelvo::LogLevel::Info);
  const ColorSet* set = t->ColorSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set, colors->Get(set->Name()));
  // The object takes the name of the set it was given, so its name and its colour agree again.
  EXPECT_EQ(t->gameObject().Name(), "Tape" + set->Name());
  EXPECT_THAT(infos.Messages(kelvo::LogLevel::Info), ElementsAre("Mauve not found"));
  EXPECT_EQ(t->ColorSet(), set);  // cached: no second lookup
  EXPECT_EQ(infos.Messages(kelvo::LogLevel::Info).size(), 1u);
}

}  // namespace
}  // namespace Pellora

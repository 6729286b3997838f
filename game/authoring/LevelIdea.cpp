/*
 * Decides from a board model alone whether a level shows a given teaching idea. Most ideas are a
 * count on the model compared with a threshold; the two holder ideas run the solver on a reduced
 * copy instead. Shows reports through `why`, and an empty `why` is what makes it return true, so a
 * new case must fill it whenever the idea is missing.
 */
#include "game/authoring/LevelIdea.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "game/authoring/Solver.h"

namespace Pellora::Authoring {
namespace {

// Name and FromName both search this table. A new idea needs a row here and a higher kIdeas; with
// too few rows the rest would hold null names, which FromName would then compare against.
constexpr std::array<std::pair<LevelIdea::Idea, const char*>, LevelIdea::kIdeas> kNames{{
    {LevelIdea::Idea::OneColour, "one-colour"},
    {LevelIdea::Idea::TwoColours, "two-colours"},
    {LevelIdea::Idea::Covers, "covers"},
    {LevelIdea::Idea::ExtraBox, "extra-box"},
    {LevelIdea::Idea::Choice, "choice"},
    {LevelIdea::Idea::MoreColours, "more-colours"},
    {LevelIdea::Idea::Holder, "holder"},
    {LevelIdea::Idea::HolderThree, "holder-three"},
    {LevelIdea::Idea::Wide, "wide"},
    {LevelIdea::Idea::BoxesAgain, "boxes-again"},
}};

int ColoursDealt(const BoardModel& m) {
  std::set<int> colours;
  for (const BoardModel::TapeInfo& t : m.tapes)
    colours.insert(t.colour);
  return static_cast<int>(colours.size());
}

// A tape is free when it is not stuck and its need set is empty.
int FreeAtStart(const BoardModel& m) {
  return static_cast<int>(std::count_if(m.tapes.begin(), m.tapes.end(), [](const auto& t) {
    return !t.stuck && t.need.Count() == 0;
  }));
}

int LargestPile(const BoardModel& m) {
  int most = 0;
  for (const BoardModel::TapeInfo& t : m.tapes)
    most = std::max(most, t.need.Count());
  return most;
}

/// Whether some order wins, without the extra box, with `places` places in the holder.
bool WinnableWithHolder(const BoardModel& m, int places) {
  // Works on a copy, so the caller's model keeps its holder and boxes. Only the outcome matters
  // here, so playouts and difficulty are off. Any outcome other than Won counts as not winnable.
  BoardModel smaller = m;
  smaller.holderCapacity = places;
  smaller.lockedBoxes = 0;
  Solver::Options o;
  o.playouts = 0;
  o.difficulty = false;
  return Solver::Solve(smaller, o).outcome == Solver::Outcome::Won;
}

std::string Count(int n, const char* what) {
  return std::to_string(n) + " " + what;
}

}  // namespace

const char* LevelIdea::Name(Idea idea) {
  for (const auto& [i, name] : kNames)
    if (i == idea)
      return name;
  return "?";
}

std::optional<LevelIdea::Idea> LevelIdea::FromName(const std::string& name) {
  for (const auto& [i, n] : kNames)
    if (name == n)
      return i;
  return std::nullopt;
}

bool LevelIdea::Shows(Idea idea, const BoardModel& m, std::string& why) {
  why.clear();
  switch (idea) {
    case Idea::OneColour:
      if (ColoursDealt(m) != 1)
        why = Count(ColoursDealt(m), "colours dealt");
      break;
    case Idea::TwoColours:
      if (ColoursDealt(m) != 2)
        why = Count(ColoursDealt(m), "colours dealt");
      break;
    case Idea::Covers:
      if (LargestPile(m) < 3)
        why = "the largest pile over a tape is " + Count(LargestPile(m), "tapes");
      break;
    case Idea::ExtraBox:
      if (m.lockedBoxes == 0)
        why = "no locked extra box in the row";
      break;
    case Idea::Choice:
      if (FreeAtStart(m) < 5)
        why = Count(FreeAtStart(m), "tapes free at the start");
      break;
    case Idea::Wide:
      if (FreeAtStart(m) < 8)
        why = Count(FreeAtStart(m), "tapes free at the start");
      break;
    case Idea::MoreColours:
      // With 3 open boxes, 4 dealt colours pass, while 3 give "3 colours for 3 boxes".
      if (ColoursDealt(m) <= m.openBoxes)
        why = Count(ColoursDealt(m), "colours") + " for " + Count(m.openBoxes, "boxes");
      break;
    case Idea::Holder:
      // The solver's win is the failure here: an order that needs no holder place disproves the
      // idea.
      if (WinnableWithHolder(m, 0))
        why = "won without the holder";
      break;
    case Idea::HolderThree:
      if (WinnableWithHolder(m, 2))
        why = "won with two places in the holder";
      break;
    case Idea::BoxesAgain:
      // Compares the whole box sequence with the colours: 2 colours need at least 6 boxes.
      if (static_cast<int>(m.sequence.size()) < 3 * ColoursDealt(m))
        why = Count(static_cast<int>(m.sequence.size()), "boxes") + " for " +
              Count(ColoursDealt(m), "colours");
      break;
  }
  return why.empty();
}

}  // namespace Pellora::Authoring

#include "game/authoring/Bot.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "game/authoring/BoardState.h"
#include "kelvo/core/RandomStream.h"

namespace Pellora::Authoring {
namespace {

constexpr int kNotComing = 1 << 20;

/// A free tape with somewhere to go, and what the autoplay chooser weighs about it.
struct Candidate {
  int tape = 0;
  bool box = false;
  int freesWithBox = 0;
  int freesOther = 0;
  int need = 0;
  int waiting = 0;
};

bool Playable(const BoardModel& m, const BoardState& s, int t) {
  return !s.removed.Has(t) && m.Free(t, s.removed) && s.Destination(m, t) >= 0;
}

bool DeadEnd(const BoardModel& m, const BoardState& s) {
  if (s.Won(m))
    return false;
  for (int t = 0; t < m.TapeCount(); ++t)
    if (Playable(m, s, t))
      return false;
  return true;
}

/// Boxes still to come before a box of `colour` arrives (0: the next one).
int Need(const BoardModel& m, const BoardState& s, int colour) {
  for (int i = s.nextColour; i < static_cast<int>(m.sequence.size()); ++i)
    if (m.sequence[i] == colour)
      return i - s.nextColour;
  return kNotComing;
}

bool HasBox(const BoardState& s, int colour) {
  for (int b = 0; b < s.boxes; ++b)
    if (s.boxColour[b] == colour && s.boxCount[b] < 3)
      return true;
  return false;
}

/// For each tape, the tapes that need it gone before they are free: only those can come free
/// when it is taken off.
using Needers = std::vector<std::vector<int>>;

Needers NeedersOf(const BoardModel& m) {
  Needers out(static_cast<std::size_t>(m.TapeCount()));
  for (int y = 0; y < m.TapeCount(); ++y)
    for (int t = 0; t < m.TapeCount(); ++t)
      if (m.tapes[y].need.Has(t))
        out[static_cast<std::size_t>(t)].push_back(y);
  return out;
}

std::vector<Candidate> Candidates(const BoardModel& m, const Needers& needers, const BoardState& s,
                                  bool weigh) {
  std::vector<Candidate> out;
  for (int t = 0; t < m.TapeCount(); ++t) {
    if (!Playable(m, s, t))
      continue;
    Candidate c;
    c.tape = t;
    const int colour = m.tapes[t].colour;
    c.box = s.Destination(m, t) == 0;
    if (weigh) {
      TapeSet after = s.removed;
      after.Add(t);
      for (const int y : needers[static_cast<std::size_t>(t)]) {
        if (s.removed.Has(y) || m.Free(y, s.removed) || !m.Free(y, after))
          continue;
        (HasBox(s, m.tapes[y].colour) ? c.freesWithBox : c.freesOther) += 1;
      }
      c.need = Need(m, s, colour);
      c.waiting = colour < BoardState::kMaxHolder ? s.holder[colour] : 0;
    }
    out.push_back(c);
  }
  return out;
}

/// The candidates in the autoplay chooser's order of preference, best first.
void Rank(std::vector<Candidate>& c) {
  const bool anyBox = std::any_of(c.begin(), c.end(), [](const Candidate& x) { return x.box; });
  if (anyBox) {
    // Into a box: the tape that frees the most, the top of the stack among equals.
    std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) {
      return std::make_tuple(a.box, a.freesWithBox, a.freesOther, a.tape) >
             std::make_tuple(b.box, b.freesWithBox, b.freesOther, b.tape);
    });
    return;
  }
  std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) {
    return std::make_tuple(-a.freesWithBox, a.need, -a.waiting, -a.freesOther, -a.tape) <
           std::make_tuple(-b.freesWithBox, b.need, -b.waiting, -b.freesOther, -b.tape);
  });
}

/// Taps into open boxes until none is left, in Greedy's order: no decision for a careful player.
void Settle(const BoardModel& m, const Needers& needers, BoardState& s) {
  for (;;) {
    std::vector<Candidate> c = Candidates(m, needers, s, true);
    Rank(c);
    if (c.empty() || !c.front().box)
      return;
    s.Tap(m, c.front().tape);
  }
}

/// How a careful player likes a settled position: a dead end is the worst, a win the best;
/// else fewer tapes waiting in the holder, then more free tapes to choose from.
int Value(const BoardModel& m, const BoardState& s) {
  constexpr int kWin = 1 << 20;
  if (s.Won(m))
    return kWin;
  if (DeadEnd(m, s))
    return -kWin;
  int free = 0;
  for (int t = 0; t < m.TapeCount(); ++t)
    if (!s.removed.Has(t) && m.Free(t, s.removed))
      ++free;
  return free - 10 * s.HolderCount();
}

/// The holder taps from `s` (there is no tap into a box), each followed by the box taps it
/// opens up.
std::vector<std::pair<int, BoardState>> HolderTaps(const BoardModel& m, const Needers& needers,
                                                   const BoardState& s) {
  std::vector<std::pair<int, BoardState>> out;
  for (int t = 0; t < m.TapeCount(); ++t) {
    if (!Playable(m, s, t))
      continue;
    BoardState next = s;
    next.Tap(m, t);
    Settle(m, needers, next);
    out.emplace_back(t, next);
  }
  return out;
}

/// Lookahead's holder decision: the tape whose best second decision leaves the best position.
int ChooseHolderTap(const BoardModel& m, const Needers& needers, const BoardState& s,
                    int fallback) {
  int best = std::numeric_limits<int>::min();
  int choice = fallback;
  for (const auto& [tape, first] : HolderTaps(m, needers, s)) {
    int v = Value(m, first);
    if (!first.Won(m) && !DeadEnd(m, first)) {
      v = std::numeric_limits<int>::min();
      for (const auto& [second, after] : HolderTaps(m, needers, first))
        v = std::max(v, Value(m, after));
    }
    if (v > best) {
      best = v;
      choice = tape;
    }
  }
  return choice;
}

}  // namespace

const char* Bot::Name(Kind kind) {
  switch (kind) {
    case Kind::Random:
      return "random";
    case Kind::Greedy:
      return "greedy";
    case Kind::Lookahead:
      return "lookahead";
  }
  return "?";
}

Bot::Game Bot::Play(const BoardModel& model, Kind kind, std::uint64_t seed, bool extraBox) {
  Game game;
  kelvo::RandomStream random(static_cast<int>(seed ^ (seed >> 32)));
  BoardState s = BoardState::Start(model);
  const Needers needers = kind == Kind::Random ? Needers{} : NeedersOf(model);
  while (!s.Won(model)) {
    std::vector<Candidate> c = Candidates(model, needers, s, kind != Kind::Random);
    if (c.empty() && extraBox && s.Unlock(model)) {
      game.extraBox = true;
      continue;
    }
    if (c.empty())
      break;  // a dead end
    int tape = c.front().tape;
    if (kind == Kind::Random) {
      tape = c[static_cast<std::size_t>(random.Range(0, static_cast<int>(c.size())))].tape;
    } else {
      Rank(c);
      tape = c.front().tape;
      // A tap into an open box is no decision; the holder is, two of them ahead.
      if (kind == Kind::Lookahead && !c.front().box)
        tape = ChooseHolderTap(model, needers, s, tape);
    }
    s.Tap(model, tape);
    ++game.taps;
    game.peakHolder = std::max(game.peakHolder, s.HolderCount());
  }
  game.won = s.Won(model);
  return game;
}

}  // namespace Pellora::Authoring

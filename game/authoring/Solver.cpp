#include "game/authoring/Solver.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <unordered_map>

#include "game/authoring/BoardState.h"

namespace Pellora::Authoring {
namespace {

struct StateHash {
  std::size_t operator()(const BoardState& s) const { return s.Hash(); }
};

/// What the search needs of a model beyond its rules.
struct Facts {
  explicit Facts(const BoardModel& m) : model(m), leaf(m.tapes.size(), true) {
    for (const auto& t : m.tapes)
      for (int i = 0; i < m.TapeCount(); ++i)
        if (t.need.Has(i))
          leaf[i] = false;
    // How soon each colour's next box comes, from a sequence position: used to order the
    // holder moves (the colour needed soonest first).
  }
  /// Boxes still to come before colour `c` next arrives (large when never).
  int Wait(const BoardState& s, int c) const {
    for (int i = s.nextColour; i < static_cast<int>(model.sequence.size()); ++i)
      if (model.sequence[i] == c)
        return i - s.nextColour;
    return 1 << 20;
  }
  const BoardModel& model;
  std::vector<bool> leaf;
};

/// The moves worth trying from `s`, in the order to try them.
std::vector<Solver::Move> Moves(const Facts& f, const BoardState& s, bool allowExtra, bool prune) {
  const BoardModel& m = f.model;
  std::vector<Solver::Move> boxMoves, holderMoves;
  std::uint32_t leafColoursSeen = 0;
  for (int t = 0; t < m.TapeCount(); ++t) {
    if (s.removed.Has(t) || !m.Free(t, s.removed))
      continue;
    const int d = s.Destination(m, t);
    if (d < 0)
      continue;
    if (prune && f.leaf[t]) {
      // Free tapes covering nothing are interchangeable within a colour.
      const std::uint32_t bit = 1u << m.tapes[t].colour;
      if (leafColoursSeen & bit)
        continue;
      leafColoursSeen |= bit;
    }
    (d == 0 ? boxMoves : holderMoves).push_back({t, d});
  }
  std::stable_sort(holderMoves.begin(), holderMoves.end(),
                   [&](const Solver::Move& a, const Solver::Move& b) {
                     return f.Wait(s, m.tapes[a.tape].colour) < f.Wait(s, m.tapes[b.tape].colour);
                   });
  // Among box moves, those that uncover something first.
  std::stable_partition(boxMoves.begin(), boxMoves.end(),
                        [&](const Solver::Move& mv) { return !f.leaf[mv.tape]; });
  boxMoves.insert(boxMoves.end(), holderMoves.begin(), holderMoves.end());
  if (allowExtra && s.HasLocked())
    boxMoves.push_back({-1, 2});
  return boxMoves;
}

BoardState Apply(const BoardModel& m, BoardState s, const Solver::Move& mv) {
  if (mv.tape < 0)
    s.Unlock(m);
  else
    s.Tap(m, mv.tape);
  return s;
}

class Search {
 public:
  Search(const BoardModel& m, const Solver::Options& o) : facts(m), options(o) {}

  Solver::Outcome Settle(const BoardState& s) {
    if (s.Won(facts.model))
      return Solver::Outcome::Won;
    if (auto it = memo.find(s); it != memo.end())
      return it->second;
    if (memo.size() >= options.stateLimit) {
      limitHit = true;
      return Solver::Outcome::Unknown;
    }
    bool unknown = false;
    Solver::Outcome result = Solver::Outcome::Lost;
    for (const Solver::Move& mv : Moves(facts, s, options.allowExtraBox, true)) {
      const Solver::Outcome o = Settle(Apply(facts.model, s, mv));
      if (o == Solver::Outcome::Won) {
        result = o;
        break;
      }
      unknown = unknown || o == Solver::Outcome::Unknown;
    }
    if (result != Solver::Outcome::Won && unknown)
      return Solver::Outcome::Unknown;  // not settled: may be met again with more room
    memo.emplace(s, result);
    return result;
  }

  /// The plan from a state Settle found won: the first move whose result is won, each step.
  std::vector<Solver::Move> Plan(BoardState s) {
    std::vector<Solver::Move> plan;
    while (!s.Won(facts.model)) {
      bool stepped = false;
      for (const Solver::Move& mv : Moves(facts, s, options.allowExtraBox, true)) {
        const BoardState next = Apply(facts.model, s, mv);
        if (Settle(next) == Solver::Outcome::Won) {
          plan.push_back(mv);
          s = next;
          stepped = true;
          break;
        }
      }
      if (!stepped)
        break;  // cannot happen for a won state
    }
    return plan;
  }

  Facts facts;
  Solver::Options options;
  std::unordered_map<BoardState, Solver::Outcome, StateHash> memo;
  bool limitHit = false;
};

}  // namespace

Solver::Result Solver::Solve(const BoardModel& model, const Options& options) {
  Result r;
  Search search(model, options);
  const BoardState start = BoardState::Start(model);
  r.outcome = search.Settle(start);
  if (r.outcome == Outcome::Won) {
    r.plan = search.Plan(start);
    BoardState s = start;
    int forced = 0;
    bool forcedKnown = true;
    for (const Move& mv : r.plan) {
      if (options.difficulty) {
        // Every distinct tap counts here (no interchangeable-tape pruning): how many keep the
        // level winnable.
        int winning = 0;
        for (const Move& other : Moves(search.facts, s, options.allowExtraBox, false)) {
          const Outcome o = search.Settle(Apply(model, s, other));
          if (o == Outcome::Unknown)
            forcedKnown = false;
          winning += o == Outcome::Won ? 1 : 0;
          if (winning > 1)
            break;
        }
        forced += winning == 1 ? 1 : 0;
      }
      s = Apply(model, s, mv);
      r.maxHolder = std::max(r.maxHolder, s.HolderCount());
    }
    r.forcedMoves = options.difficulty && forcedKnown ? forced : -1;
  }
  r.states = search.memo.size();
  if (options.playouts > 0) {
    r.greedyWinRate = PlayoutWinRate(model, true, options.playouts, options.seed);
    r.randomWinRate = PlayoutWinRate(model, false, options.playouts, options.seed);
  }
  return r;
}

double Solver::PlayoutWinRate(const BoardModel& model, bool greedy, int runs, std::uint64_t seed) {
  if (runs <= 0)
    return -1.0;
  const Facts facts(model);
  int won = 0;
  for (int run = 0; run < runs; ++run) {
    std::mt19937_64 rng(seed * 1000003ull + static_cast<std::uint64_t>(run));
    BoardState s = BoardState::Start(model);
    for (;;) {
      if (s.Won(model)) {
        ++won;
        break;
      }
      std::vector<Move> moves = Moves(facts, s, false, false);
      if (moves.empty())
        break;
      if (greedy) {
        // Into a box whenever one takes a free tape; the holder only otherwise.
        const auto boxEnd = std::find_if(moves.begin(), moves.end(),
                                         [](const Move& m) { return m.destination != 0; });
        if (boxEnd != moves.begin())
          moves.erase(boxEnd, moves.end());
      }
      std::uniform_int_distribution<std::size_t> pick(0, moves.size() - 1);
      s = Apply(model, s, moves[pick(rng)]);
    }
  }
  return static_cast<double>(won) / static_cast<double>(runs);
}

std::string Solver::Describe(const BoardModel& model, const std::vector<Move>& plan) {
  std::ostringstream out;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const Move& mv = plan[i];
    out << i + 1 << ". ";
    if (mv.tape < 0)
      out << "(extra box bought with an ad)";
    else
      out << model.tapes[mv.tape].name << " #" << model.tapes[mv.tape].order << " > "
          << (mv.destination == 0 ? "box" : "holder");
    out << '\n';
  }
  return out.str();
}

}  // namespace Pellora::Authoring

/*
 * Simulates a greedy game on copied indices, flags and colour lists, leaving the level itself as
 * it was. Play first copies the cover graph and ranks the tapes by peel order, then repeats one
 * move: find the free tapes, pick one, take it off and put its colour into a box or the holder.
 * The lambdas share this local state: remove updates the board, while complete updates the row,
 * the upcoming colours and the holder. The loop ends when no tape is left or no move is possible,
 * and a level without tapes counts as won.
 */
#include "game/board/LevelSolver.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <unordered_map>

#include "game/board/Level.h"
#include "game/board/Stickable.h"
#include "game/board/Tape.h"
#include "kelvo/core/GameObject.h"

namespace Pellora {
namespace {

// An open box of the modelled row; `count` runs from 0 to 3, and at 3 the box is replaced.
struct Box {
  const ColorSet* colorSet = nullptr;
  int count = 0;
};

}  // namespace

LevelSolver::Result LevelSolver::Play(const Level& level, int openBoxes, int holderCapacity) {
  Result result;

  // The graph, copied: indices into the level's stickables.
  std::vector<Stickable*> all;
  std::unordered_map<const Stickable*, int> indexOf;
  for (const auto& r : level.Stickables()) {
    if (Stickable* s = r.Get()) {
      indexOf.emplace(s, static_cast<int>(all.size()));
      all.push_back(s);
    }
  }
  const std::size_t n = all.size();
  std::vector<std::vector<int>> over(n), under(n);
  std::vector<Tape*> tapeAt(n, nullptr);
  std::vector<bool> removed(n, false);
  // Handles that are empty or lead outside the level's stickables are not in the map and drop out.
  const auto indices = [&](const std::vector<kelvo::Ref<Stickable>>& list) {
    std::vector<int> out;
    for (const auto& r : list) {
      auto it = indexOf.find(r.Get());
      if (it != indexOf.end())
        out.push_back(it->second);
    }
    return out;
  };
  for (std::size_t i = 0; i < n; ++i) {
    over[i] = indices(all[i]->OverStickables());
    under[i] = indices(all[i]->UnderStickables());
    tapeAt[i] = dynamic_cast<Tape*>(all[i]);
    // Whatever is already gone counts as gone in the model too; the boxes and the holder start
    // empty all the same.
    removed[i] = all[i]->Removed();
  }
  const std::vector<bool> coveredAtStart = [&] {
    std::vector<bool> c(n);
    for (std::size_t i = 0; i < n; ++i)
      c[i] = !over[i].empty();
    return c;
  }();
  // True for an empty list, which makes an uncovered tape free from the start. For pictures
  // coveredAtStart rules that case out.
  const auto allOverRemoved = [&](int i) {
    return std::all_of(over[i].begin(), over[i].end(), [&](int o) { return removed[o]; });
  };

  // Rank of each tape in the peel order colours are dealt along.
  std::vector<Tape*> live;
  for (std::size_t i = 0; i < n; ++i) {
    if (tapeAt[i])
      live.push_back(tapeAt[i]);
  }
  std::unordered_map<const Tape*, int> rank;
  {
    const std::vector<Tape*> order = Level::PeelOrder(live);
    for (std::size_t k = 0; k < order.size(); ++k)
      rank.emplace(order[k], static_cast<int>(k));
  }

  std::vector<Box> row;
  std::deque<const ColorSet*> upcoming(level.ContainerColorSets().begin(),
                                       level.ContainerColorSets().end());
  for (int k = 0; k < openBoxes && !upcoming.empty(); ++k) {
    row.push_back({upcoming.front(), 0});
    upcoming.pop_front();
  }
  std::vector<const ColorSet*> holder;

  // The flag is set before going deeper, so each stickable is handled once and the recursion ends.
  // If a tape lies over picture P and P over picture Q, taking the tape drops P and then Q.
  std::function<void(int)> remove = [&](int i) {
    removed[i] = true;
    for (int u : under[i]) {
      // A picture falls once nothing over it stays; one that nothing covered never falls.
      if (!tapeAt[u] && !removed[u] && coveredAtStart[u] && allOverRemoved(u))
        remove(u);
    }
  };
  // The pointer leads into `row` and is valid only until a box is added or erased.
  const auto boxWithRoom = [&](const ColorSet* set) -> Box* {
    for (Box& b : row) {
      if (b.colorSet == set && b.count < 3)
        return &b;
    }
    return nullptr;
  };
  // A full box leaves; the next colour arrives and takes its waiting tapes from the holder.
  std::function<void(const Box*)> complete = [&](const Box* full) {
    // Found by address, because two open boxes may share a colour. `full` must not be used after
    // this.
    std::erase_if(row, [&](const Box& b) { return &b == full; });
    if (upcoming.empty())
      return;
    row.push_back({upcoming.front(), 0});
    upcoming.pop_front();
    Box& arrived = row.back();
    while (arrived.count < 3) {
      auto it = std::find(holder.begin(), holder.end(), arrived.colorSet);
      if (it == holder.end())
        break;
      holder.erase(it);
      // A holder with three waiting tapes of the new colour fills the box at once, and the next
      // one arrives. The recursive call changes `row` and so invalidates `arrived`, hence the
      // immediate return.
      if (++arrived.count == 3) {
        complete(&arrived);
        return;
      }
    }
  };

  int tapesLeft = static_cast<int>(live.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (tapeAt[i] && removed[i])
      --tapesLeft;
  }
  while (tapesLeft > 0) {
    int toBox = -1, toHolder = -1;
    std::string freeNames;
    // A negative b means there is no candidate yet, so the first one found wins.
    const auto earlier = [&](int a, int b) { return b < 0 || rank[tapeAt[a]] < rank[tapeAt[b]]; };
    for (std::size_t i = 0; i < n; ++i) {
      const int k = static_cast<int>(i);
      if (!tapeAt[i] || removed[i] || !allOverRemoved(k))
        continue;
      freeNames += (freeNames.empty() ? "" : ", ") + tapeAt[i]->gameObject().Name();
      const ColorSet* set = tapeAt[i]->ColorSet();
      if (boxWithRoom(set) && earlier(k, toBox))
        toBox = k;
      if (earlier(k, toHolder))
        toHolder = k;
    }
    if (toHolder < 0) {
      result.failure = "no free tape, " + std::to_string(tapesLeft) + " left";
      break;
    }
    const int pick = toBox >= 0 ? toBox : toHolder;
    // The holder only matters when no free tape has a box. With capacity 5 and 5 waiting, play
    // stops here before anything is removed.
    if (toBox < 0 && static_cast<int>(holder.size()) >= holderCapacity) {
      result.failure = "dead end with the holder full; free: " + freeNames;
      break;
    }
    Tape* tape = tapeAt[pick];
    remove(pick);
    --tapesLeft;
    ++result.removedTapes;
    result.moves.push_back(tape->gameObject().Name());
    // Taking the tape off does not change the row, so a pick made for a box finds it again here;
    // any other pick goes to the holder.
    if (Box* box = boxWithRoom(tape->ColorSet())) {
      if (++box->count == 3)
        complete(box);
    } else {
      holder.push_back(tape->ColorSet());
    }
  }
  result.won = tapesLeft == 0;
  return result;
}

}  // namespace Pellora

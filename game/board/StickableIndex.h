#pragma once
// The position of each stickable in a list, found by address. A level's lists hold stickables
// of distinct stacking orders: then a table by order answers at once. Otherwise (orders not yet
// set, repeated, or far beyond the list's length) a sorted copy of the list is searched in
// O(log n). A stickable listed twice is found at its first position.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "game/board/Stickable.h"

namespace Pellora {

class StickableIndex {
 public:
  /// `items`: pointers to Stickable or to a class derived from it; null entries are left out.
  template <class Range>
  explicit StickableIndex(const Range& items) {
    listed.reserve(std::size(items));
    int highest = -1;
    bool byOrder = true;
    for (const auto* item : items) {
      const Stickable* s = item;
      listed.push_back(s);
      if (s)
        byOrder = byOrder && s->Order() >= 0, highest = std::max(highest, s->Order());
    }
    if (byOrder && static_cast<std::size_t>(highest) < 4 * listed.size() + 64) {
      atOrder.assign(static_cast<std::size_t>(highest + 1), -1);
      for (std::size_t i = 0; i < listed.size() && byOrder; ++i) {
        if (const Stickable* s = listed[i]) {
          int& at = atOrder[static_cast<std::size_t>(s->Order())];
          byOrder = at < 0;
          at = static_cast<int>(i);
        }
      }
      if (byOrder)
        return;
      atOrder.clear();
    }
    sorted.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
      if (listed[i])
        sorted.emplace_back(listed[i], static_cast<int>(i));
    }
    std::sort(sorted.begin(), sorted.end());
    listed.clear();
  }

  /// The first position of `s` (a live stickable or null) in the list, or -1.
  int operator()(const Stickable* s) const {
    if (!listed.empty() || !atOrder.empty()) {
      if (!s || s->Order() < 0 || static_cast<std::size_t>(s->Order()) >= atOrder.size())
        return -1;
      const int at = atOrder[static_cast<std::size_t>(s->Order())];
      return at >= 0 && listed[static_cast<std::size_t>(at)] == s ? at : -1;
    }
    auto it =
        std::lower_bound(sorted.begin(), sorted.end(), std::pair<const Stickable*, int>(s, -1));
    return it != sorted.end() && it->first == s ? it->second : -1;
  }

 private:
  std::vector<const Stickable*> listed;  // the list, while positions are found by order
  std::vector<int> atOrder;              // position of the stickable of each order, or -1
  std::vector<std::pair<const Stickable*, int>> sorted;
};

}  // namespace Pellora

#pragma once
// The position of each stickable in a list, found by address in O(log n): a sorted copy of the
// list, made with one allocation. A stickable listed twice is found at its first position.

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
    entries.reserve(std::size(items));
    int i = 0;
    for (const auto* item : items) {
      if (item)
        entries.emplace_back(static_cast<const Stickable*>(item), i);
      ++i;
    }
    std::sort(entries.begin(), entries.end());
  }

  /// The first position of `s` in the list, or -1.
  int operator()(const Stickable* s) const {
    auto it =
        std::lower_bound(entries.begin(), entries.end(), std::pair<const Stickable*, int>(s, -1));
    return it != entries.end() && it->first == s ? it->second : -1;
  }

 private:
  std::vector<std::pair<const Stickable*, int>> entries;
};

}  // namespace Pellora

#pragma once
// One A/B test of a test set: its slot in the stored group list, its name and its variants.

#include <string>
#include <vector>

namespace Orvik::HyperCasual {

struct AbTestEntry {
  /// An entry with the two variants "on" and "off", in that order.
  static AbTestEntry CreateBool(int index, std::string prefix) {
    return AbTestEntry{index, std::move(prefix), {"on", "off"}};
  }

  /// Slot in the stored group list; 0 and up.
  int index = 0;
  /// The test's name; stored groups begin with it and "_".
  std::string prefix;
  /// The variants; the first one is the default.
  std::vector<std::string> values;
};

}  // namespace Orvik::HyperCasual

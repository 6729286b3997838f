#pragma once
// The authored list of colour sets (a data asset). A set is found by its exact name.

#include <string>
#include <string_view>
#include <vector>

#include "game/board/ColorSet.h"

namespace Pellora {

class ColorSetList {
 public:
  /// The sets in authored order; their addresses stay fixed (the list never changes).
  const std::vector<ColorSet>& All() const { return _colorSets; }
  /// The first set named `name` (ordinal, case-sensitive), or nullptr.
  const ColorSet* Get(std::string_view name) const;
  /// A set at a uniform index from the shared random generator; nullptr for an empty list.
  const ColorSet* GetRandom() const;
  std::vector<std::string> GetNames() const;

  static void RegisterType();

  std::vector<ColorSet> _colorSets;
};

}  // namespace Pellora

#pragma once
// The game's A/B tests. The only test is the placeholder `Example`; the game registers no entry,
// so no group is drawn and isExample stays false, but the registry is filled at every start.

#include <string>
#include <vector>

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/abtest/AbTestValueList.h"

namespace Orvik::HyperCasual {

class AbTest {
 public:
  enum class Type : int { Example = 0 };

  /// Whether the player is in the "on" group of Example (slot 0, prefix "Example").
  static bool isExample;

  /// The game's entries, read-only.
  static const std::vector<SystemService::AbTestEntry>& abTestEntries() { return _abTestEntries; }
  /// Reads the groups; the system service calls it after every assignment and debug redraw.
  static void GroupAssigned(const AbTestValueList& values);
  /// An entry with index ToIndex(testType) and prefix ToPrefix(testType).
  static SystemService::AbTestEntry CreateEntry(Type testType, std::vector<std::string> values);
  static int ToIndex(Type testType) { return static_cast<int>(testType); }
  /// The member's name.
  static std::string ToPrefix(Type testType);

 private:
  static std::vector<SystemService::AbTestEntry> _abTestEntries;
};

}  // namespace Orvik::HyperCasual

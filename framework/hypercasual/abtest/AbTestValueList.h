#pragma once
// Read-only typed access to the stored A/B groups ("prefix_variant" per slot). Every lookup
// falls back to the caller's default when the slot is missing or belongs to another test.

#include <optional>
#include <string>
#include <vector>

#include "framework/hypercasual/abtest/AbTestEntry.h"

namespace Orvik::HyperCasual {

class AbTestValueList {
 public:
  /// A view over `values`; nullopt stands for an absent list (every lookup gives its default).
  explicit AbTestValueList(std::optional<std::vector<std::string>> values = std::nullopt);

  /// Slot `index` as stored, or nullopt when the list is absent or has no such slot.
  [[nodiscard]] std::optional<std::string> GetTestGroupRawValue(int index) const;
  /// The variant of slot `index` when it is stored under `prefix`.
  [[nodiscard]] bool TryGetTestGroupStringValue(std::string& value, int index,
                                                const std::string& prefix) const;
  bool HasTestGroupValue(const AbTestEntry& entry) const;

  std::string GetTestGroupStringValue(int index, const std::string& prefix,
                                      const std::string& defaultValue) const;
  /// Default: the entry's first variant (an entry without variants logs an error, gives "").
  std::string GetTestGroupStringValue(const AbTestEntry& entry) const;
  /// `defaultValue` also for an absent entry (nullptr).
  std::string GetTestGroupStringValue(const AbTestEntry* entry,
                                      const std::string& defaultValue) const;

  bool GetTestGroupBoolValue(int index, const std::string& prefix, bool defaultValue) const;
  bool GetTestGroupBoolValue(const AbTestEntry& entry) const;
  bool GetTestGroupBoolValue(const AbTestEntry* entry, bool defaultValue) const;

  int GetTestGroupIntValue(int index, const std::string& prefix, int defaultValue) const;
  int GetTestGroupIntValue(const AbTestEntry& entry) const;
  int GetTestGroupIntValue(const AbTestEntry* entry, int defaultValue) const;

  /// "on" → true, "off" → false (any case); nullopt, empty or anything else → `defaultValue`.
  static bool ToBool(const std::optional<std::string>& value, bool defaultValue);
  /// A decimal 32-bit integer (surrounding blanks and a sign allowed), else `defaultValue`.
  static int ToInt(const std::optional<std::string>& value, int defaultValue);

  const std::optional<std::vector<std::string>>& Values() const { return values_; }

 private:
  std::optional<std::string> Find(int index, const std::string& prefix) const;

  std::optional<std::vector<std::string>> values_;
};

}  // namespace Orvik::HyperCasual

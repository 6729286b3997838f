#pragma once
// Base of a test set: a subclass registers its tests (by the name of a member of its own
// enumeration) and reads its groups back. CreateEntries turns the registrations into the list of
// active entries indexed by slot, where a running test (two or more variants) wins its slot over
// a settled one (a single value).
//
// An enumeration E is named through ADL: declare beside it
//   std::span<const AbTestMember<E>> AbTestMembers(E);

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/hypercasual/abtest/AbTestEntry.h"
#include "framework/hypercasual/abtest/AbTestValueList.h"

namespace Orvik::HyperCasual {

template <class E>
struct AbTestMember {
  std::string_view name;
  E value;
};

class AbTestsBase {
 public:
  virtual ~AbTestsBase() = default;

  /// Registers the tests anew and returns the active entries by slot (empty slots included).
  std::vector<std::optional<AbTestEntry>> CreateEntries();
  /// The subclass reads its groups.
  virtual void FetchAssigned(const AbTestValueList& values) = 0;

 protected:
  /// The subclass registers its tests through Set.
  virtual void OnCreateEntries() = 0;

  /// Registers the test named by the member `prefix` of E; its index is the member's value. An
  /// unknown or repeated prefix is logged as an exception and nothing is added.
  template <class E>
  void Set(const std::string& prefix, std::vector<std::string> values) {
    for (const AbTestMember<E>& m : AbTestMembers(E{})) {
      if (m.name == prefix) {
        Add(prefix, static_cast<int>(m.value), std::move(values));
        return;
      }
    }
    UnknownPrefix(prefix);
  }

 private:
  void Add(const std::string& prefix, int index, std::vector<std::string> values);
  void UnknownPrefix(const std::string& prefix);
  std::vector<std::optional<AbTestEntry>> ExtractActiveEntries() const;

  // Prefix → entry, in registration order.
  std::vector<std::pair<std::string, AbTestEntry>> entries_;
};

}  // namespace Orvik::HyperCasual

/*
 * Turns the group stored in slot 0 into the flag isExample, which keeps its last value until
 * GroupAssigned runs again.
 */
#include "framework/hypercasual/abtest/AbTest.h"

namespace Orvik::HyperCasual {

bool AbTest::isExample = false;
std::vector<SystemService::AbTestEntry> AbTest::_abTestEntries;

void AbTest::GroupAssigned(const AbTestValueList& values) {
  isExample = values.GetTestGroupBoolValue(ToIndex(Type::Example), ToPrefix(Type::Example), false);
}

SystemService::AbTestEntry AbTest::CreateEntry(Type testType, std::vector<std::string> values) {
  return SystemService::AbTestEntry{ToIndex(testType), ToPrefix(testType), std::move(values)};
}

std::string AbTest::ToPrefix(Type testType) {
  switch (testType) {
    case Type::Example:
      return "Example";
  }
  // Reached only by a number cast to Type that is no member: 3 gives "3".
  return std::to_string(static_cast<int>(testType));
}

}  // namespace Orvik::HyperCasual

/*
 * Pins down how stored "prefix_value" strings are read back as text, bool or int. A lookup takes
 * the slot at an index, accepts it only if its prefix is the one asked for, and otherwise falls
 * back to a default. The entry forms take index and prefix from an entry, with its first value as
 * the default. The last test checks that AbTest sets its flag from slot 0 of such a list.
 */
#include "framework/hypercasual/abtest/AbTestValueList.h"

#include <gtest/gtest.h>

#include "framework/hypercasual/abtest/AbTest.h"

namespace Orvik::HyperCasual {
namespace {

// Slot 1 is empty, 2 and 3 differ in value and letter case, 5 holds text that is no integer, and 6
// has a prefix that no lookup here asks for.
const AbTestValueList kStored(std::vector<std::string>{"Speed_fast", "", "Hint_ON", "Hint_off",
                                                       "Coins_42", "Coins_x", "Other_on"});

TEST(AbTestValueList, RawValues) {
  EXPECT_EQ(kStored.GetTestGroupRawValue(0), "Speed_fast");
  EXPECT_EQ(kStored.GetTestGroupRawValue(1), "");
  // The list has seven slots, so 7 is the first index past its end. An empty slot still yields a
  // value, the empty text, while an index outside the list yields none.
  EXPECT_FALSE(kStored.GetTestGroupRawValue(7));
  EXPECT_FALSE(kStored.GetTestGroupRawValue(-1));
  EXPECT_FALSE(AbTestValueList().GetTestGroupRawValue(0));
}

TEST(AbTestValueList, StringLookupsNeedTheirOwnPrefix) {
  struct Case {
    int index;
    std::string prefix;
    bool found;
    std::string value;
  };
  // A prefix has to match whole and is given without its underscore, so neither "Spee" nor
  // "Speed_" finds "Speed_fast".
  const Case cases[] = {
      {0, "Speed", true, "fast"}, {0, "Spee", false, ""}, {0, "Speed_", false, ""},
      {1, "Speed", false, ""},    {6, "Hint", false, ""}, {9, "Speed", false, ""},
      {4, "Coins", true, "42"},
  };
  for (const Case& c : cases) {
    // Not empty at the start, to show that a failed lookup clears the output instead of leaving it
    // untouched.
    std::string value = "stale";
    EXPECT_EQ(kStored.TryGetTestGroupStringValue(value, c.index, c.prefix), c.found)
        << c.index << " " << c.prefix;
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(kStored.GetTestGroupStringValue(c.index, c.prefix, "dflt"),
              c.found ? c.value : "dflt");
  }
}

TEST(AbTestValueList, TypedLookupsAndEntryForms) {
  EXPECT_TRUE(kStored.GetTestGroupBoolValue(2, "Hint", false));  // "ON" in capitals
  EXPECT_FALSE(kStored.GetTestGroupBoolValue(3, "Hint", true));
  EXPECT_TRUE(kStored.GetTestGroupBoolValue(0, "Speed", true));  // not on/off: default
  EXPECT_EQ(kStored.GetTestGroupIntValue(4, "Coins", -1), 42);
  EXPECT_EQ(kStored.GetTestGroupIntValue(5, "Coins", -1), -1);

  const AbTestEntry hint = AbTestEntry::CreateBool(2, "Hint");
  EXPECT_EQ(hint.values, (std::vector<std::string>{"on", "off"}));
  EXPECT_TRUE(kStored.HasTestGroupValue(hint));
  EXPECT_TRUE(kStored.GetTestGroupBoolValue(hint));
  const AbTestEntry missing{9, "Missing", {"first", "second"}};
  EXPECT_FALSE(kStored.HasTestGroupValue(missing));
  EXPECT_EQ(kStored.GetTestGroupStringValue(missing), "first");
  EXPECT_EQ(kStored.GetTestGroupStringValue(nullptr, "dflt"), "dflt");
  EXPECT_TRUE(kStored.GetTestGroupBoolValue(nullptr, true));
  EXPECT_EQ(kStored.GetTestGroupIntValue(nullptr, 7), 7);
  // The stored 42 wins; the entry's own "1" would count only if slot 4 did not match.
  EXPECT_EQ(kStored.GetTestGroupIntValue(AbTestEntry{4, "Coins", {"1"}}), 42);
}

TEST(AbTestValueList, AbsentListGivesEveryDefault) {
  const AbTestValueList none;
  const AbTestEntry e = AbTestEntry::CreateBool(0, "Speed");
  EXPECT_EQ(none.GetTestGroupStringValue(0, "Speed", "d"), "d");
  EXPECT_EQ(none.GetTestGroupStringValue(e), "on");
  EXPECT_TRUE(none.GetTestGroupBoolValue(0, "Speed", true));
  EXPECT_TRUE(none.GetTestGroupBoolValue(e));  // the first variant, "on", is the default
}

TEST(AbTestValueList, Conversions) {
  struct BoolCase {
    std::optional<std::string> text;
    bool dflt;
    bool want;
  };
  // Letter case is ignored but spaces are not trimmed: " on" gives the default, whereas the
  // integer conversion below accepts " 12 ".
  const BoolCase bools[] = {{"on", false, true},  {"OFF", true, false},         {"On", false, true},
                            {"", true, true},     {std::nullopt, false, false}, {"yes", true, true},
                            {" on", false, false}};
  for (const BoolCase& c : bools)
    EXPECT_EQ(AbTestValueList::ToBool(c.text, c.dflt), c.want);

  struct IntCase {
    std::optional<std::string> text;
    int want;
  };
  // Surrounding spaces and a single sign are accepted. 2147483647 is the largest 32-bit int; one
  // more gives the default, as do a fraction, trailing letters and a double sign.
  const IntCase ints[] = {
      {"42", 42},         {"-7", -7},  {" 12 ", 12}, {"+3", 3}, {"2147483647", 2147483647},
      {"2147483648", -1}, {"1.5", -1}, {"12a", -1},  {"", -1},  {std::nullopt, -1},
      {"+-3", -1}};
  for (const IntCase& c : ints)
    EXPECT_EQ(AbTestValueList::ToInt(c.text, -1), c.want) << c.text.value_or("(none)");
}

TEST(AbTest, RegistryReadsSlotZero) {
  AbTest::GroupAssigned(AbTestValueList(std::vector<std::string>{"Example_on"}));
  EXPECT_TRUE(AbTest::isExample);
  AbTest::GroupAssigned(AbTestValueList(std::vector<std::string>{"Example_off"}));
  EXPECT_FALSE(AbTest::isExample);
  // A slot with another prefix, or no list at all, leaves the flag false.
  AbTest::GroupAssigned(AbTestValueList(std::vector<std::string>{"Other_on"}));
  EXPECT_FALSE(AbTest::isExample);
  AbTest::GroupAssigned(AbTestValueList());
  EXPECT_FALSE(AbTest::isExample);

  const SystemService::AbTestEntry e = AbTest::CreateEntry(AbTest::Type::Example, {"on", "off"});
  EXPECT_EQ(e.index, 0);
  EXPECT_EQ(e.prefix, "Example");
  EXPECT_TRUE(AbTest::abTestEntries().empty());
}

}  // namespace
}  // namespace Orvik::HyperCasual

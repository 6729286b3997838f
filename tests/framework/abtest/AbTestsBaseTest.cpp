/*
 * Checks how test registrations turn into a list of entries placed by index. Each test hands a
 * script to CreateWith(), which calls CreateEntries() on a fresh test set; the script then runs
 * from OnCreateEntries(), and its Register() calls go through Set(), which needs the prefix to be
 * the name of a Tests member. Refusals and clashes are checked in the captured log as well as in
 * the returned slots.
 */
#include "framework/hypercasual/abtest/AbTestsBase.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "kelvo/core/Log.h"
#include "support/LogCapture.h"

namespace Orvik::HyperCasual {
namespace {

// SpeedNew shares Speed's slot: a test that replaces another.
enum class Tests { Speed = 0, SpeedNew = 0, Hint = 1, Coins = 2, Huge = 100 };

// Pairs each name with its enum value. Speed and SpeedNew are both 0, so a name cannot be
// recovered from the value alone. The parameter is unnamed because only its type matters, and the
// table is static so that the returned span stays valid after the call.
std::span<const AbTestMember<Tests>> AbTestMembers(Tests) {
  static constexpr std::array<AbTestMember<Tests>, 5> kMembers{{{"Speed", Tests::Speed},
                                                                {"SpeedNew", Tests::SpeedNew},
                                                                {"Hint", Tests::Hint},
                                                                {"Coins", Tests::Coins},
                                                                {"Huge", Tests::Huge}}};
  return kMembers;
}

// A test set whose registrations a test supplies.
class ScriptedTests final : public AbTestsBase {
 public:
  // Has to be set before CreateEntries() runs, since calling an empty std::function throws.
  std::function<void(ScriptedTests&)> script;
  void FetchAssigned(const AbTestValueList&) override {}
  // Public so that the script lambdas, which are not members, can register through it.
  void Register(const std::string& prefix, std::vector<std::string> values) {
    Set<Tests>(prefix, std::move(values));
  }

 protected:
  void OnCreateEntries() override { script(*this); }
};

std::vector<std::optional<AbTestEntry>> CreateWith(std::function<void(ScriptedTests&)> script) {
  ScriptedTests t;
  t.script = std::move(script);
  return t.CreateEntries();
}

TEST(AbTestsBase, EntriesLandInTheirSlots) {
  testing_support::LogCapture log;
  const auto slots = CreateWith([](ScriptedTests& t) {
    t.Register("Coins", {"10", "20"});
    t.Register("Speed", {"slow", "fast"});
  });
  // The highest registered index is 2, hence three slots. The order of registration does not
  // matter, and the unregistered slot 1 stays empty but still gets its line in the log.
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0]->prefix, "Speed");
  EXPECT_FALSE(slots[1]);
  EXPECT_EQ(slots[2]->prefix, "Coins");
  EXPECT_TRUE(log.Contains(kelvo::LogLevel::Info, "[Active AB Tests]\n0\tSpeed\n1\t\n2\tCoins"));
}

TEST(AbTestsBase, RunningTestWinsItsSlotOverSettled) {
  using Values = std::vector<std::string>;
  struct Case {
    Values speed, speedNew;  // registered in this order
    std::string kept;
    bool duplicationLogged;
  };
  // One value marks a settled test, several a running one. A running test keeps the slot against a
  // settled one whichever came first. Of two running tests the first stays and the clash is
  // logged; of two settled ones the later stays, without that log line.
  const Case cases[] = {
      {{"on"}, {"a", "b"}, "SpeedNew", false},
      {{"a", "b"}, {"on"}, "Speed", false},
      {{"a", "b"}, {"c", "d"}, "Speed", true},
      {{"on"}, {"off"}, "SpeedNew", false},
  };
  for (const Case& c : cases) {
    testing_support::LogCapture log;
    const auto slots = CreateWith([&](ScriptedTests& t) {
      t.Register("Speed", c.speed);
      t.Register("SpeedNew", c.speedNew);
    });
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0]->prefix, c.kept);
    EXPECT_EQ(log.Contains(kelvo::LogLevel::Exception,
                           "AB Test Index Duplication: 0: Speed and SpeedNew values:2"),
              c.duplicationLogged)
        << c.kept;
  }
}

TEST(AbTestsBase, RepeatedPrefixKeepsTheFirstRegistration) {
  testing_support::LogCapture log;
  const auto slots = CreateWith([](ScriptedTests& t) {
    t.Register("Hint", {"on"});
    // Has more values than the first set, yet is refused: a repeated name does not compete for the
    // slot as two different names would.
    t.Register("Hint", {"on", "off"});
  });
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[1]->values.size(), 1u);
  EXPECT_TRUE(log.Contains(kelvo::LogLevel::Exception, "already registered: Hint"));
}

TEST(AbTestsBase, RefusesUnknownPrefixesAndOversizedSets) {
  testing_support::LogCapture log;
  const auto unknown = CreateWith([](ScriptedTests& t) { t.Register("Nope", {"a", "b"}); });
  EXPECT_TRUE(unknown.empty());
  EXPECT_TRUE(log.Contains(kelvo::LogLevel::Exception, "names no test: Nope"));

  const auto huge = CreateWith([](ScriptedTests& t) {
    t.Register("Speed", {"a", "b"});
    t.Register("Huge", {"a", "b"});
  });
  // Index 100 is already too large, and it empties the whole result, including the valid Speed
  // entry.
  EXPECT_TRUE(huge.empty());
  EXPECT_TRUE(log.Contains(kelvo::LogLevel::Exception, "AB Test index over 100. BUG!"));
}

}  // namespace
}  // namespace Orvik::HyperCasual

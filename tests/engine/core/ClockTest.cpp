/*
 * Checks the conversion of UTC text to milliseconds since the 1970 epoch and back, then the engine
 * clock that can be set from such text. A headless clock starts at a fixed default instant, or at
 * the one given by --start-time, and moves on by the stepped time, so a run does not depend on
 * when it is started.
 */
#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/EngineConfig.h"
#include "kelvo/core/UtcTime.h"

namespace kelvo::test {
namespace {

struct UtcCase {
  const char* text;
  // Empty where the text must be refused.
  std::optional<std::int64_t> ms;
};

class UtcTimeText : public ::testing::TestWithParam<UtcCase> {};

TEST_P(UtcTimeText, ParsesWhatIsWellFormedAndRefusesTheRest) {
  EXPECT_EQ(ParseUtcTime(GetParam().text), GetParam().ms) << GetParam().text;
}

// Offsets are subtracted to reach UTC: 09:00 at +09:00 is 00:00Z, and 23:30 at -00:30 is midnight
// of the next day. A text without a zone is read as UTC. By the same sum, 1970-01-01T00:00 at
// +01:00 lies an hour before the epoch and is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, UtcTimeText,
    ::testing::Values(
        UtcCase{"2025-01-01T00:00:00Z", 1735689600000}, UtcCase{"2025-01-01", 1735689600000},
        UtcCase{"2025-01-01T00:00", 1735689600000},
        UtcCase{"2025-01-01T09:00:00+09:00", 1735689600000},
        UtcCase{"2024-12-31T23:30:00-00:30", 1735689600000},
        UtcCase{"1970-01-01T00:00:00.25Z", 250}, UtcCase{"2024-02-29T12:00:00Z", 1709208000000},
        UtcCase{"2023-02-29T12:00:00Z", std::nullopt},  // no such day
        UtcCase{"2025-13-01", std::nullopt}, UtcCase{"2025-01-01T24:00", std::nullopt},
        UtcCase{"1969-12-31T23:59:59Z", std::nullopt},
        UtcCase{"1970-01-01T00:00:00+01:00", std::nullopt},  // before the epoch
        UtcCase{"2025-01-01T00:00:00Q", std::nullopt}, UtcCase{"2025-1-1", std::nullopt},
        UtcCase{"", std::nullopt}, UtcCase{"tomorrow", std::nullopt}));

TEST(UtcTime, FormattedInstantsReadBackEqual) {
  // The last value is the final millisecond of the year 9999, the largest that four year digits
  // can write.
  for (const std::int64_t ms : {std::int64_t{0}, std::int64_t{1735689600000},
                                std::int64_t{1735689600123}, std::int64_t{253402300799999}}) {
    EXPECT_EQ(ParseUtcTime(FormatUtcTime(ms)), ms) << FormatUtcTime(ms);
  }
  EXPECT_EQ(FormatUtcTime(1735689600000), "2025-01-01T00:00:00Z");
  EXPECT_EQ(FormatUtcTime(1735689600123), "2025-01-01T00:00:00.123Z");
}

TEST(EngineClock, HeadlessTimeStartsAtAKnownInstantAndFollowsTheSteps) {
  const char* seeded[] = {"pellora", "--headless", "--seed", "7"};
  const char* given[] = {"pellora", "--headless", "--start-time", "2030-06-01T12:00:00Z"};
  std::string error;
  EngineConfig a = EngineConfig::FromArgs(4, seeded, &error);
  EngineConfig b = EngineConfig::FromArgs(4, given, &error);
  ASSERT_TRUE(error.empty()) << error;
  {
    // The enclosing block destroys this engine before the next one is built.
    Engine engine(a);
    EXPECT_EQ(engine.GetClock().UnixMilliseconds(), EngineConfig::kDefaultStartUnixMs);
    EXPECT_EQ(engine.Seed(), 7);
    engine.Step(0.5f);
    engine.Step(0.25f);
    // 0.5 s and 0.25 s make 750 ms.
    EXPECT_EQ(engine.GetClock().UnixMilliseconds(), EngineConfig::kDefaultStartUnixMs + 750);
  }
  Engine engine(b);
  EXPECT_EQ(engine.GetClock().StartUnixMilliseconds(), *ParseUtcTime("2030-06-01T12:00:00Z"));

  const char* bad[] = {"pellora", "--start-time", "2030-02-30"};
  error.clear();
  EngineConfig::FromArgs(3, bad, &error);
  EXPECT_NE(error.find("--start-time"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::test

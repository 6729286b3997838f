/*
 * Checks the random generator, colour conversion and the log. Random and Log keep static state, so
 * tests seed or set the generator before drawing, and the log fixture sets the print level before
 * each test and puts it back after. Exact generator states force the extreme draws that random
 * seeds would hardly ever hit. The log tests subscribe handlers that record or count what reaches
 * them, including when a handler itself changes subscriptions or logs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "kelvo/core/Log.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Random.h"

namespace kelvo {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
  // Seeds on each call, since a second draw would otherwise carry on from where the first stopped.
  auto draw = [](int seed) {
    Random::InitState(seed);
    std::vector<std::uint32_t> v;
    for (int i = 0; i < 16; ++i)
      v.push_back(Random::NextUInt());
    return v;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
  EXPECT_NE(draw(0), std::vector<std::uint32_t>(16, 0u));  // seed 0 is not a dead state
}

// States whose next output is all ones or all zeros (t = 0 from s0 = 0; s3 ^ s3 >> 19 = output).
constexpr Random::State kNextIsMax{0u, 1u, 2u, 0xFFFFE000u};
constexpr Random::State kNextIsZero{0u, 1u, 2u, 0u};

TEST(RandomTest, FloatRangeIncludesBothEnds) {
  // Here 0xFFFFE000 >> 19 is 0x1FFF, and the xor of the two is 0xFFFFFFFF, the largest output,
  // which must map to exactly 5.
  Random::SetState(kNextIsMax);
  EXPECT_EQ(Random::Range(2.f, 5.f), 5.f);
  Random::SetState(kNextIsZero);
  EXPECT_EQ(Random::Range(2.f, 5.f), 2.f);
  Random::SetState(kNextIsMax);
  EXPECT_EQ(Random::Value(), 1.f);
}

TEST(RandomTest, IntRangeCoversTheWholeIntRangeWithoutOverflow) {
  // The span INT_MAX - INT_MIN is 2^32 - 1, which does not fit in an int. The largest output
  // equals the span, so its remainder is 0.
  Random::SetState(kNextIsMax);
  EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), INT_MIN);  // 2^32 - 1 wraps to the start
  Random::InitState(7);
  // The flags show that draws reach both the lowest and the highest quarter of the range, so the
  // span was not cut to half. The fixed seed makes the result repeatable.
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);  // max is exclusive
    negative |= v < -(1 << 30);
    positive |= v > (1 << 30);
  }
  EXPECT_TRUE(negative && positive);
  struct Case {
    int min, max, expected;
  };
  // 5..5 is empty and gives its min. -1..0 and INT_MAX - 1..INT_MAX hold one value each, as max is
  // exclusive, so the draw does not matter.
  for (const Case c :
       {Case{5, 5, 5}, Case{5, 3, 5}, Case{-1, 0, -1}, Case{INT_MAX - 1, INT_MAX, INT_MAX - 1}}) {
    EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max;
  }
}

TEST(ColorTest, RgbToHsvAndBack) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  // Hue runs from 0 to 1 round the colour circle, and greys read hue and saturation 0. For (2, 1,
  // 0) the value is 2, the saturation (2 - 0) / 2 = 1 and the hue (1 - 0) / 2 / 6 = 1/12.
  const std::vector<Case> cases = {
      {{1, 0, 0}, 0.f, 1.f, 1.f},       {{0, 1, 0}, 1.f / 3.f, 1.f, 1.f},
      {{0, 0, 1}, 2.f / 3.f, 1.f, 1.f}, {{0.5f, 0.5f, 0.5f}, 0.f, 0.f, 0.5f},
      {{1, 0, 1}, 5.f / 6.f, 1.f, 1.f}, {{2.f, 1.f, 0.f}, 1.f / 12.f, 1.f, 2.f},  // HDR
      {{0, 0, 0}, 0.f, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    const Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
  }
  // Values above 1 survive the way back unless clamping is asked for; a hue of 1 wraps to red.
  EXPECT_EQ(Color::HSVToRGB(0.f, 0.f, 3.f), Color(3, 3, 3));
  // Passing false as the fourth argument is what asks for clamping.
  EXPECT_EQ(Color::HSVToRGB(0.f, 0.f, 3.f, false), Color(1, 1, 1));
  const Color wrapped = Color::HSVToRGB(1.f, 1.f, 1.f);
  EXPECT_NEAR(wrapped.r, 1.f, 1e-6f);
  EXPECT_NEAR(wrapped.g, 0.f, 1e-6f);
}

class LogTest : public ::testing::Test {
 protected:
  // The print level does not filter handlers: the tests below still receive Info messages with it
  // raised to Exception.
  void SetUp() override { Log::SetPrintLevel(LogLevel::Exception); }
  void TearDown() override { Log::SetPrintLevel(LogLevel::Info); }
};

TEST_F(LogTest, UnsubscribingInsideAHandlerTakesEffectFromTheNextLog) {
  std::vector<std::string> seen;
  // Declared before the subscription because the handler captures it by reference; the id is known
  // only once Subscribe has returned.
  Log::SubscriptionId first = 0;
  first = Log::Subscribe([&](LogLevel, const std::string& m, const std::string&) {
    seen.push_back("first:" + m);
    // Removes the handler while it is being called. The second one must still get "a", so the
    // removal may not disturb the round in progress.
    Log::Unsubscribe(first);
  });
  LogSubscription second(
      [&](LogLevel, const std::string& m, const std::string&) { seen.push_back("second:" + m); });
  Log::Info("a");
  Log::Info("b");
  EXPECT_EQ(seen, (std::vector<std::string>{"first:a", "second:a", "second:b"}));
}

TEST_F(LogTest, ALogInsideAHandlerIsNotNotifiedAgain) {
  int calls = 0;
  LogSubscription sub([&](LogLevel level, const std::string&, const std::string&) {
    ++calls;
    if (level == LogLevel::Error)
      Log::Warning("reporting the error");
  });
  Log::Error("boom");
  EXPECT_EQ(calls, 1);
  // The block on nested notification ends with the handler's call, so a later log is delivered as
  // usual.
  Log::Warning("later");
  EXPECT_EQ(calls, 2);
}

TEST_F(LogTest, LogsFromSeveralThreadsReachTheHandlerOnTheirOwnThreads) {
  constexpr int kThreads = 4, kEach = 200;
  // Atomic because the handler runs on the logging threads, where calls may overlap.
  std::atomic<int> count{0};
  std::atomic<int> offMain{0};
  const auto mainId = std::this_thread::get_id();
  LogSubscription sub([&](LogLevel, const std::string&, const std::string&) {
    ++count;
    if (std::this_thread::get_id() != mainId)
      ++offMain;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kEach; ++i)
        Log::Info("worker");
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(count.load(), kThreads * kEach);
  // Both counts must be 4 * 200 = 800: no message is lost and none is handed over to the main
  // thread.
  EXPECT_EQ(offMain.load(), kThreads * kEach);
}

}  // namespace
}  // namespace kelvo

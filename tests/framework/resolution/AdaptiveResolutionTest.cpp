/*
 * Checks the arithmetic that picks a rendering resolution. Plan turns a wanted pixel density into
 * a size, a scale and a pipeline tier; Down and Up give the neighbouring quality points; Choose
 * takes a measured frame time, updates what was learned in SaveData and draws between going down,
 * staying and going up. Frame time, refresh rate and the random number are all arguments, so the
 * tests need no running engine and give the same answer each time.
 */
#include "framework/hypercasual/resolution/AdaptiveResolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvik::HyperCasual {
namespace {

// A tier is told apart by its shadow map size, which is also the number the long side of the
// screen is compared with.
std::shared_ptr<kelvo::render::RenderPipelineAsset> Tier(int shadowmap) {
  auto t = std::make_shared<kelvo::render::RenderPipelineAsset>();
  t->SetMainLightShadowmapResolution(shadowmap);
  return t;
}

// A 1080 × 2400 phone of 400 dpi; tiers listed out of order so "smallest above" is a search.
class AdaptiveResolutionTest : public ::testing::Test {
 protected:
  AdaptiveResolutionTest() { settings.urpAssets = {Tier(4096), Tier(1024), Tier(2048)}; }
  // Tests change `settings` first and call this afterwards, so that the new object is built from
  // the changed values.
  AdaptiveResolution Make() const { return AdaptiveResolution(settings, 1080, 2400, 400.f); }

  ResolutionSettings settings;
};

TEST_F(AdaptiveResolutionTest, PlansTheSizeAndTier) {
  struct Case {
    float dpi;
    int width, height;
    float scale;
    int tierIndex;
    int shadowmap;
    float effectiveDpi;
  };
  // The scale is the wanted density over 400, and both sides are rounded up to a multiple of four.
  // In the second row 2400 × 480 / 1080 is about 1066.7 and ends as 1068, and the effective
  // density is the raised 177.8, not the 150 asked for. In the last row 2100 is already a multiple
  // of four but just above 2048, so the next tier is needed.
  const Case cases[] = {
      // 0.625 × 1080 = 675 → 676; the long side 1500 picks the 2048 tier.
      {250.f, 676, 1500, 0.625f, 2, 2048, 250.f},
      // 0.375 would give a short side of 405 < 480: raised to 480 / 1080.
      {150.f, 480, 1068, 480.f / 1080.f, 2, 2048, 400.f * (480.f / 1080.f)},
      // Above the physical density: capped at scale 1; the uncapped long side picks the tier.
      {500.f, 1080, 2400, 1.f, 0, 4096, 400.f},
      // 945 × 2100: the 4096 tier.
      {350.f, 948, 2100, 0.875f, 0, 4096, 350.f},
  };
  const AdaptiveResolution r = Make();
  for (const Case& c : cases) {
    const auto plan = r.Plan({c.dpi, 1, false}, 0.f);
    ASSERT_TRUE(plan) << c.dpi;
    EXPECT_EQ(plan->width, c.width) << c.dpi;
    EXPECT_EQ(plan->height, c.height) << c.dpi;
    EXPECT_FLOAT_EQ(plan->scale, c.scale) << c.dpi;
    // The index is the position in the unsorted list: 0 is the 4096 tier, 2 the 2048 one.
    EXPECT_EQ(plan->tierIndex, c.tierIndex) << c.dpi;
    EXPECT_EQ(plan->tier->MainLightShadowmapResolution(), c.shadowmap) << c.dpi;
    EXPECT_FLOAT_EQ(plan->effectiveDpi, c.effectiveDpi) << c.dpi;
  }
}

TEST_F(AdaptiveResolutionTest, SmallTiersFallBackToTheFirstLargest) {
  // The long side is 1500 and no tier reaches it, so the largest, 1024, is used.
  settings.urpAssets = {Tier(512), Tier(1024), Tier(1024)};
  const auto plan = Make().Plan({250.f, 1, false}, 0.f);
  ASSERT_TRUE(plan);
  // -1 marks the fallback; the plan still carries a usable tier.
  EXPECT_EQ(plan->tierIndex, -1);
  // Compares the pointer, because the two 1024 tiers differ in nothing else; the earlier one must
  // win.
  EXPECT_EQ(plan->tier, settings.urpAssets[1]);

  settings.urpAssets.clear();
  EXPECT_FALSE(Make().Plan({250.f, 1, false}, 0.f));
}

TEST_F(AdaptiveResolutionTest, KnobsOfThePlan) {
  const AdaptiveResolution r = Make();
  // A sample count of 3 is not accepted and becomes 1, while 4 is kept.
  EXPECT_EQ(r.Plan({250.f, 3, false}, 0.f)->msaa, 1);
  EXPECT_EQ(r.Plan({250.f, 4, false}, 0.f)->msaa, 4);
  EXPECT_EQ(r.Plan({250.f, 1, true}, 0.f)->shadowDistance, 256.f);
  EXPECT_EQ(r.Plan({250.f, 1, false}, 0.f)->shadowDistance, 64.f);
  // A distance passed as second argument replaces the built-in 256 or 64; 0 leaves them in force.
  EXPECT_EQ(r.Plan({250.f, 1, true}, 30.f)->shadowDistance, 30.f);
}

TEST_F(AdaptiveResolutionTest, StepsDownAndUp) {
  settings.shadowCascadeEnabled = true;
  const AdaptiveResolution r = Make();
  struct Case {
    ResolutionPoint from, down, up;
  };
  // Down gives up the flag first, then halves the samples from 4 to 2 to 1, and only then divides
  // the density by 1.1. Up raises the density first, capped at 400 (390 × 1.1 would be 429), then
  // the samples, then the flag. The two are therefore not inverses: from 250 with 4 samples, Down
  // goes to 2 samples but Up goes to density 275. The very top maps to itself.
  const Case cases[] = {
      {{250.f, 4, true}, {250.f, 4, false}, {275.f, 4, true}},
      {{250.f, 4, false}, {250.f, 2, false}, {275.f, 4, false}},
      {{250.f, 2, false}, {250.f, 1, false}, {275.f, 2, false}},
      {{250.f, 1, false}, {250.f / 1.1f, 1, false}, {275.f, 1, false}},
      {{390.f, 1, false}, {390.f / 1.1f, 1, false}, {400.f, 1, false}},
      {{400.f, 1, false}, {400.f / 1.1f, 1, false}, {400.f, 2, false}},
      {{400.f, 4, false}, {400.f, 2, false}, {400.f, 4, true}},
      {{400.f, 4, true}, {400.f, 4, false}, {400.f, 4, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Down(c.from), c.down) << c.from.dpi << " " << c.from.msaa;
    EXPECT_EQ(r.Up(c.from), c.up) << c.from.dpi << " " << c.from.msaa;
  }
  settings.shadowCascadeEnabled = false;
  // With the flag disabled in the settings, 4 samples at full density is already the top.
  EXPECT_EQ(Make().Up({400.f, 4, false}), (ResolutionPoint{400.f, 4, false}));
}

TEST_F(AdaptiveResolutionTest, RoundUp4) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {675, 676}, {1067, 1068}};
  for (auto [x, want] : cases)
    EXPECT_EQ(AdaptiveResolution::RoundUp4(x), want) << x;
}

TEST_F(AdaptiveResolutionTest, Scores) {
  const AdaptiveResolution r = Make();
  EXPECT_FLOAT_EQ(r.CalcDpiScore(250.f, 1, false), 250.f);
  // Samples count with the power 0.125 and the flag adds five percent: 250 × 1.189 × 1.05 is about
  // 312.2.
  EXPECT_FLOAT_EQ(r.CalcDpiScore(250.f, 4, true), 250.f * std::pow(4.f, 0.125f) * 1.05f);
  // Full density without extras, at 30 of 60 frames per second, scores one half.
  EXPECT_FLOAT_EQ(r.CalcResoScore(30.f, 400.f, 1, false, 60.f), 0.5f);
  EXPECT_FLOAT_EQ(r.CalcDpiScore(250.f, 0, false), 0.f);  // a new record's previous point
}

// The learning state as it stands one step below the current point at `prevFps`.
SaveData LearnedBelow(float curDpi, float prevFps) {
  // For density 250 the previous one is about 227.3. With 45 fps there and 30 fps now, the
  // measured slope is -15 / 22.7, about -0.66 fps per unit of density.
  SaveData d(curDpi, false);
  d.prevUrpDpi = curDpi / 1.1f;
  d.prevMsaa = 1;
  d.prevFps = prevFps;
  return d;
}

TEST_F(AdaptiveResolutionTest, ChoosesByPredictedScore) {
  const AdaptiveResolution r = Make();
  const ResolutionPoint cur{250.f, 1, false};
  struct Case {
    const char* what;
    double frameMs;
    SaveData state;
    float random01;
    bool downOnly;
    ResolutionPoint want;
  };
  // The previous point equals the current one and the rate is unchanged, so there is no difference
  // to learn from.
  SaveData steady(250.f, false);
  steady.prevUrpDpi = 250.f;
  steady.prevMsaa = 1;
  steady.prevFps = 60.f;
  // The three "fast" rows show how the draw is split: the lowest numbers mean down, the next ones
  // stay, the rest up. With down only, up is left out and 0.5 lands on stay.
  const Case cases[] = {
      // 30 fps after a step up from 45: a strongly negative slope; down wins almost surely.
      {"slow", 1000.0 / 30.0, LearnedBelow(250.f, 45.f), 0.5f, false, r.Down(cur)},
      {"slow, down only", 1000.0 / 30.0, LearnedBelow(250.f, 45.f), 0.5f, true, r.Down(cur)},
      // Full frame rate, nothing learned: up is the most likely, stay next, down rarely.
      {"fast, middle draw", 1000.0 / 60.0, steady, 0.5f, false, r.Up(cur)},
      {"fast, low draw", 1000.0 / 60.0, steady, 0.1f, false, cur},
      {"fast, lowest draw", 1000.0 / 60.0, steady, 0.01f, false, r.Down(cur)},
      {"fast, down only", 1000.0 / 60.0, steady, 0.5f, true, cur},
  };
  for (const Case& c : cases) {
    // A copy, because Choose writes to the state it is given.
    SaveData d = c.state;
    const auto choice = r.Choose(c.frameMs, c.downOnly, cur, 60.0, c.random01, d);
    ASSERT_TRUE(choice) << c.what;
    EXPECT_EQ(choice->point, c.want) << c.what;
    // Choose stores the rate just measured together with the point it was measured at, not the
    // point it picked. The next call needs that pair for its comparison.
    EXPECT_FLOAT_EQ(d.prevFps, static_cast<float>(1000.0 / c.frameMs)) << c.what;
    EXPECT_EQ(d.prevUrpDpi, cur.dpi) << c.what;
    EXPECT_EQ(d.prevMsaa, cur.msaa) << c.what;
  }
}

TEST_F(AdaptiveResolutionTest, ZeroWeightsSplitDownAndStayInHalves) {
  const AdaptiveResolution r = Make();
  const ResolutionPoint cur{250.f, 1, false};
  // A frame rate so low that every weight underflows to 0.
  const double frameMs = 1e12;
  // Shares of a zero total cannot be computed, so the draw is split at 0.5, which itself counts as
  // stay. The end value 1 must still give a choice.
  for (float random01 : {0.f, 0.49f, 0.5f, 0.99f, 1.f}) {
    SaveData d(250.f, false);
    d.prevUrpDpi = 250.f;
    d.prevMsaa = 1;
    const auto choice = r.Choose(frameMs, true, cur, 60.0, random01, d);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->point, random01 < 0.5f ? r.Down(cur) : cur) << random01;
  }
}

TEST_F(AdaptiveResolutionTest, FirstCheckOfANewRecordLearnsFromTheRefreshRate) {
  SaveData d(250.f, false);  // prevMsaa 0: previous score 0
  const auto choice = Make().Choose(20.0, true, {250.f, 1, false}, 60.0, 0.5f, d);
  ASSERT_TRUE(choice);
  EXPECT_FLOAT_EQ(choice->fps, 50.f);
  // 20 ms is 50 fps, so the slope is (50 - 60) / 250 = -0.04. Half of it, -0.02, is stored,
  // because a new measurement is mixed evenly with the old value.
  EXPECT_FLOAT_EQ(d.dFpsPerReso, 0.5f * (50.f - 60.f) / 250.f);
}

TEST_F(AdaptiveResolutionTest, NeverLearnsFromRoundingAndNeverStoresNonFinite) {
  const AdaptiveResolution r = Make();
  SaveData d(250.f, false);
  // Taken at face value, a change from 60 to 20 fps over 0.0001 would be a slope near -400000 and
  // would drown everything learned before. The step counts as no change, so the old -0.2 is just
  // halved.
  d.prevUrpDpi = 249.9999f;  // a difference of rounding, not of quality
  d.prevMsaa = 1;
  d.prevFps = 60.f;
  d.dFpsPerReso = -0.2f;
  ASSERT_TRUE(r.Choose(1000.0 / 20.0, false, {250.f, 1, false}, 60.0, 0.5f, d));
  EXPECT_FLOAT_EQ(d.dFpsPerReso, -0.1f);

  // The last value is above zero, but 1000 divided by it overflows to infinity, so testing the
  // sign alone would let it through.
  const double bad[] = {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e-320};
  for (double frameMs : bad) {
    // A refused measurement must leave the learned state untouched, or one bad frame time would
    // affect later choices.
    SaveData before = d;
    EXPECT_FALSE(r.Choose(frameMs, false, {250.f, 1, false}, 60.0, 0.5f, d)) << frameMs;
    EXPECT_EQ(d.prevFps, before.prevFps);
    EXPECT_EQ(d.dFpsPerReso, before.dFpsPerReso);
  }
}

}  // namespace
}  // namespace Orvik::HyperCasual

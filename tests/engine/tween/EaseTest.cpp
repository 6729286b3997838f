/*
 * Checks the ease evaluator against a table of known values, one parameterised run per curve. Each
 * run tests both ends, clamping outside 0 to 1, the midpoint and, where the table gives one, the
 * value at a quarter.
 */
#include <gtest/gtest.h>

#include "kelvo/tween/Ease.h"

namespace {

using kelvo::tween::Ease;
using kelvo::tween::Evaluate;

struct EaseCase {
  Ease ease;
  float half;     // value at t = 0.5
  float quarter;  // value at t = 0.25 (NaN: not checked)
};

// An ordinary number that no curve comes near, so it can be tested with a plain comparison; NaN
// would compare unequal even to itself.
constexpr float kSkip = -1000.f;

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, EndPointsAndMidpoints) {
  const EaseCase c = GetParam();
  // The ends are compared exactly, since a finished tween has to land on its target without
  // rounding error.
  EXPECT_EQ(Evaluate(c.ease, 0.f), 0.f);
  EXPECT_EQ(Evaluate(c.ease, 1.f), 1.f);
  EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.f) << "t below 0 clamps";
  EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.f) << "t above 1 clamps";
  EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-4f);
  if (c.quarter != kSkip) {
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 1e-4f);
  }
}

// In and Out midpoints of a family add up to 1, as with -0.0876975 and 1.0876975 for Back, which
// also shows that values may leave the range 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    AllEases, EaseValues,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.5f, 0.25f}, EaseCase{Ease::InSine, 0.2928932f, 0.0761205f},
        EaseCase{Ease::OutSine, 0.7071068f, 0.3826834f},
        EaseCase{Ease::InOutSine, 0.5f, 0.1464466f}, EaseCase{Ease::InQuad, 0.25f, 0.0625f},
        EaseCase{Ease::OutQuad, 0.75f, 0.4375f}, EaseCase{Ease::InOutQuad, 0.5f, 0.125f},
        EaseCase{Ease::InCubic, 0.125f, 0.015625f}, EaseCase{Ease::OutCubic, 0.875f, 0.578125f},
        EaseCase{Ease::InOutCubic, 0.5f, 0.0625f}, EaseCase{Ease::InQuart, 0.0625f, kSkip},
        EaseCase{Ease::OutQuart, 0.9375f, kSkip}, EaseCase{Ease::InOutQuart, 0.5f, 0.03125f},
        EaseCase{Ease::InQuint, 0.03125f, kSkip}, EaseCase{Ease::OutQuint, 0.96875f, kSkip},
        EaseCase{Ease::InOutQuint, 0.5f, 0.015625f}, EaseCase{Ease::InExpo, 0.03125f, kSkip},
        EaseCase{Ease::OutExpo, 0.96875f, kSkip}, EaseCase{Ease::InOutExpo, 0.5f, 0.015625f},
        EaseCase{Ease::InCirc, 0.1339746f, kSkip}, EaseCase{Ease::OutCirc, 0.8660254f, kSkip},
        EaseCase{Ease::InOutCirc, 0.5f, kSkip}, EaseCase{Ease::InBack, -0.0876975f, kSkip},
        EaseCase{Ease::OutBack, 1.0876975f, kSkip}, EaseCase{Ease::InOutBack, 0.5f, kSkip},
        EaseCase{Ease::InElastic, -0.015625f, kSkip}, EaseCase{Ease::OutElastic, 1.015625f, kSkip},
        EaseCase{Ease::InOutElastic, 0.5f, kSkip}, EaseCase{Ease::InBounce, 0.234375f, kSkip},
        EaseCase{Ease::OutBounce, 0.765625f, kSkip}, EaseCase{Ease::InOutBounce, 0.5f, kSkip}));

}  // namespace

// Punch and shake offsets against their formulas, and the tweens that play them.

#include <cmath>

#include "TweenTestSupport.h"

#include "kelvo/core/Random.h"

namespace tweentest {
namespace {

using namespace kelvo;
using namespace kelvo::tween;

// Expected points are scalars along the punch direction, negative ones pointing backwards; the
// ends are fractions of the whole duration, not seconds.
struct PunchCase {
  const char* name;
  Vector3 punch;
  float duration;
  int vibrato;
  float elasticity;
  std::vector<float> points;  // signed lengths along the punch direction
  std::vector<float> ends;
};

class PunchPath : public ::testing::TestWithParam<PunchCase> {};

TEST_P(PunchPath, PointsAndTiming) {
  const PunchCase c = GetParam();
  const TweenPath path = TweenPath::Punch(c.punch, c.duration, c.vibrato, c.elasticity);
  ASSERT_EQ(path.points.size(), c.points.size());
  ASSERT_EQ(path.ends.size(), c.ends.size());
  // Normalising a zero vector would divide by zero, so the zero punch is given a zero direction
  // and its points must all be zero.
  const Vector3 dir = glm::length(c.punch) > 0.f ? glm::normalize(c.punch) : Vector3{0.f};
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    EXPECT_NEAR(glm::length(path.points[i] - dir * c.points[i]), 0.f, 1e-5f) << i;
    EXPECT_NEAR(path.ends[i], c.ends[i], 1e-6f) << i;
  }
  EXPECT_EQ(path.segmentEase, Ease::OutQuad);
  // Segment ends are reached exactly; half a segment in, out-quad has covered 3/4 of it.
  EXPECT_NEAR(glm::length(path.Evaluate(path.ends[0]) - path.points[0]), 0.f, 1e-6f);
  if (path.points.size() > 1) {
    // The middle in time between two segment ends, not the middle of the distance, because the
    // ease applies within each segment.
    const float mid = (path.ends[0] + path.ends[1]) / 2.f;
    const Vector3 expected = path.points[0] + (path.points[1] - path.points[0]) * 0.75f;
    EXPECT_NEAR(glm::length(path.Evaluate(mid) - expected), 0.f, 1e-5f);
  }
  EXPECT_EQ(path.Evaluate(1.f), Vector3{0.f});
}

// Segment lengths in time grow as 1, 2, 3 and so on: for N = 5 they sum to 15 and end at 1, 3, 6,
// 10 and 15 fifteenths. With elasticity 0.5, the point at i = 1 is -0.8 × 0.5 = -0.4, while the
// one at i = 2 keeps its full 0.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, PunchPath,
    ::testing::Values(
        // N = 5; lengths s = 0.8, 0.6, 0.4 at i = 1..3; odd i towards -punch times elasticity.
        PunchCase{"FiveSegmentsHalfElastic",
                  {1.f, 0.f, 0.f},
                  1.f,
                  5,
                  0.5f,
                  {1.f, -0.4f, 0.6f, -0.2f, 0.f},
                  {1.f / 15, 3.f / 15, 6.f / 15, 10.f / 15, 1.f}},
        // The box's punch: N = int(10 × 0.3) = 3.
        PunchCase{"BoxPunch",
                  {0.15f, 0.15f, 0.f},
                  0.3f,
                  10,
                  1.f,
                  {0.2121320f, -0.1414214f, 0.f},
                  {1.f / 6, 0.5f, 1.f}},
        // Fewer than two segments is never used; elasticity is clamped to 1.
        PunchCase{"AtLeastTwoSegments", {0.f, 2.f, 0.f}, 0.1f, 1, 3.f, {2.f, 0.f}, {1.f / 3, 1.f}},
        PunchCase{
            "ZeroPunch", {0.f, 0.f, 0.f}, 1.f, 3, 1.f, {0.f, 0.f, 0.f}, {1.f / 6, 0.5f, 1.f}}),
    [](const ::testing::TestParamInfo<PunchCase>& i) { return std::string(i.param.name); });

TEST(ShakePath, OffsetsFollowTheFormula) {
  struct Case {
    Vector3 strength;
    float duration;
    int vibrato;
    float randomness;
    bool fadeOut;
    bool threeD;
  };
  const std::vector<Case> cases = {
      {{1.f, 1.f, 1.f}, 1.f, 10, 90.f, true, false},
      {{1.f, 1.f, 1.f}, 1.f, 8, 30.f, false, false},
      {{1.f, 1.f, 1.f}, 0.5f, 12, 45.f, true, true},
  };
  // A fixed seed makes the random angles the same on each run.
  Random::InitState(99);
  for (const Case& c : cases) {
    const TweenPath path =
        TweenPath::Shake(c.strength, c.duration, c.vibrato, c.randomness, c.fadeOut, c.threeD);
    // The three cases give 10, 8 and int(12 × 0.5) = 6 segments.
    const int n = std::max(2, static_cast<int>(c.vibrato * c.duration));
    ASSERT_EQ(static_cast<int>(path.points.size()), n);
    EXPECT_EQ(path.points.back(), Vector3{0.f});
    EXPECT_EQ(path.segmentEase, Ease::Linear);
    // Leaves out the last point, which is zero and has no direction or magnitude to check.
    for (int i = 0; i + 1 < n; ++i) {
      const float magnitude = c.fadeOut ? 1.f - static_cast<float>(i) / n : 1.f;
      EXPECT_NEAR(glm::length(path.points[i]), magnitude, 1e-5f) << i;
      if (!c.threeD) {
        EXPECT_EQ(path.points[i].z, 0.f);
      }
      // With fade-out the segments get longer as they get weaker: for n = 10 the first ends at
      // 2/110 and the last at 1. Without it they are equally long.
      const float ideal = c.fadeOut ? (i + 1.f) * (i + 2.f) / (n * (n + 1.f)) : (i + 1.f) / n;
      EXPECT_NEAR(path.ends[i], ideal, 1e-5f) << i;
      if (i > 0 && !c.threeD) {
        // Each angle is the previous − 180 ± randomness.
        const Vector3 a = glm::normalize(path.points[i - 1]);
        const Vector3 b = glm::normalize(path.points[i]);
        // The angle between neighbours is at least 180 minus the randomness, which puts an upper
        // limit on the cosine: with 30 it is cos 150°, about -0.87.
        EXPECT_LE(glm::dot(a, b), std::cos((180.f - c.randomness) * math::kDeg2Rad) + 1e-4f) << i;
      }
    }
  }
}

TEST(ShakePath, StrengthScalesEachAxisAndSeedRepeats) {
  Random::InitState(5);
  const TweenPath a = TweenPath::Shake({2.f, 0.f, 0.f}, 1.f, 6, 90.f, false, true);
  // The generator is shared and the first path has advanced it, so it must be seeded again to
  // repeat the same draws.
  Random::InitState(5);
  const TweenPath b = TweenPath::Shake({2.f, 0.f, 0.f}, 1.f, 6, 90.f, false, true);
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    EXPECT_EQ(a.points[i], b.points[i]);
    EXPECT_EQ(a.points[i].y, 0.f);
    EXPECT_EQ(a.points[i].z, 0.f);
    EXPECT_LE(std::fabs(a.points[i].x), 2.f + 1e-5f);
  }
}

class ShakeTween : public TweenTest {};

TEST_F(ShakeTween, PunchScaleReturnsToItsStartWithElasticity) {
  GameObject* go = Object();
  go->transform().SetLocalScale({2.f, 2.f, 2.f});
  PunchScale(go->transform(), {1.f, 0.f, 0.f}, 1.f, 5, 0.5f);
  struct Sample {
    double time;
    float x;
  };
  // Segment ends at 1/15, 3/15, ... of 1 s fall between frames; sample the offsets from the path.
  const TweenPath path = TweenPath::Punch({1.f, 0.f, 0.f}, 1.f, 5, 0.5f);
  // The punch is an offset on top of the starting scale of 2, so the path value is added to it,
  // and y must not move at all.
  for (double t : {0.0625, 0.25, 0.5, 0.75}) {
    RunTo(t);
    EXPECT_NEAR(go->transform().LocalScale().x, 2.f + path.Evaluate(static_cast<float>(t)).x, 1e-5f)
        << t;
    EXPECT_EQ(go->transform().LocalScale().y, 2.f);
  }
  RunTo(1.0);
  EXPECT_EQ(go->transform().LocalScale(), Vector3(2.f));
}

TEST_F(ShakeTween, CameraShakeCompletedBeforeTheNextStarts) {
  // The rig's camera: a shake of its local position, completed at once when a new one starts.
  GameObject* rig = Object("rig");
  GameObject* camera = engine_.GetScene().CreateObject("camera", rig);
  Tween shake;
  // Completing the old shake first puts the camera back at its origin. Otherwise the new shake
  // would take the displaced position as its start and the camera would drift.
  auto shakeCamera = [&](float duration, const Vector3& strength, int vibrato) {
    if (shake.IsActive())
      shake.Complete();
    shake = ShakePosition(camera->transform(), duration, strength, vibrato, 90.f, false, true)
                .OnComplete([cam = Ref<Transform>(&camera->transform())] {
                  // The camera may be gone when the shake completes, so the reference is tested
                  // before use.
                  if (cam)
                    cam->SetLocalPosition(Vector3{0.f});
                });
  };
  shakeCamera(0.15f, Vector3{0.2f}, 5);
  // int(5 × 0.15) is 0, raised to two segments of 0.075 s each. This time lies inside the first,
  // where the offset is not zero.
  RunTo(0.046875);
  const Vector3 moved = camera->transform().LocalPosition();
  EXPECT_GT(glm::length(moved), 0.f);
  EXPECT_LE(std::fabs(moved.x), 0.2f + 1e-5f);
  shakeCamera(0.15f, Vector3{0.2f}, 5);
  // No frame has run since the restart, so the reset comes from Complete, and the new shake has
  // not moved the camera yet.
  EXPECT_EQ(camera->transform().LocalPosition(), Vector3{0.f}) << "the first shake completed";
  RunTo(0.5);
  EXPECT_EQ(camera->transform().LocalPosition(), Vector3{0.f});
  EXPECT_FALSE(shake.IsActive());
}

TEST_F(ShakeTween, SnappedShakeStaysOnWholeNumbers) {
  GameObject* go = Object();
  go->transform().SetLocalPosition({10.f, 20.f, 0.f});
  // The start position is whole and this call turns snapping on, so each position on the way must
  // be whole as well.
  ShakePosition(go->transform(), 1.f, Vector3{5.f, 5.f, 0.f}, 10, 90.f, true, false);
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    const Vector3 p = go->transform().LocalPosition();
    EXPECT_EQ(p.x, std::nearbyint(p.x));
    EXPECT_EQ(p.y, std::nearbyint(p.y));
  }
  // Well past the 1 s duration: the shake has to end exactly at the start position, not at a
  // rounded neighbour.
  RunTo(2.0);
  EXPECT_EQ(go->transform().LocalPosition(), (Vector3{10.f, 20.f, 0.f}));
}

}  // namespace
}  // namespace tweentest

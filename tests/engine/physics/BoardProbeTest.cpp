// The board's depth layout: stickables are slabs 1/256 deep, one order 1/128 nearer the camera
// than the last. Probes reach one unit towards the camera from a tape's depth, so only higher
// orders are found, and the peel sweep slides along the tape's own slab without hitting it.

#include <map>

#include "PhysicsFixture.h"

namespace kelvo::physics::test {
namespace {

constexpr float kWidth = 0.5f;
constexpr float kFlap = 0.5f * 0.809017f;  // the shadow of a standing flap
const std::uint32_t kMask = Layers::Bit(Layers::kStickable);

/// A tape of `length` at `order`, its collider covering the strip and the flap's shadow.
struct Strip {
  int order;
  Vector2 position;
  float degrees;
  float length;
};

class BoardProbes : public PhysicsFixture {
 protected:
  BoxCollider* Lay(const std::string& name, const Strip& s) {
    BoxCollider* c = Tape(name, s.order, s.position, kWidth, s.length + kFlap, s.degrees);
    strips_[c] = s;
    return c;
  }

  /// The cover probe: everything over the strip and its flap shadow, from the tape's depth on.
  std::vector<std::string> Cover(BoxCollider* tape) {
    const Strip& s = strips_[tape];
    const float half = (s.length + kFlap) * 0.5f;
    const Transform& t = tape->transform();
    std::vector<Collider*> found;
    World().OverlapBox(t.TransformPoint({0, half, float(s.order) * kOrderStep - 0.5f}),
                       {kWidth * 0.5f, half, 0.5f}, t.Rotation(), found, kMask);
    return Names(found);
  }

  /// The flap probe: whether anything of a higher order covers the flap's shadow.
  bool FlapCovered(BoxCollider* tape) {
    const Strip& s = strips_[tape];
    const float h = kFlap * 0.5f;
    const Transform& t = tape->transform();
    return World().CheckBox(
        t.TransformPoint({0, s.length + h, float(s.order + 1) * kOrderStep - 0.5f}),
        {kWidth * 0.5f, h, 0.5f}, t.Rotation(), kMask);
  }

  /// The peel sweep from the end towards the start; the hit's fraction along the tape, or -1.
  bool PeelSweep(BoxCollider* tape, RaycastHit& hit) {
    const Strip& s = strips_[tape];
    const float d = s.length + kFlap;
    const Transform& t = tape->transform();
    return World().BoxCast(t.TransformPoint({0, d, (float(s.order) + 0.5f) * kOrderStep - 0.5f}),
                           {kWidth * 0.5f, 0.01f, 0.5f}, -t.Up(), hit, t.Rotation(), d, kMask);
  }

  std::map<const Collider*, Strip> strips_;
};

TEST_F(BoardProbes, ThreeStackedTapesSeeOnlyHigherOrders) {
  struct Case {
    int probeOrder;
    std::vector<std::string> cover;
    bool flap;
  };
  BoxCollider* tapes[3];
  for (int o = 0; o < 3; ++o)
    tapes[o] = Lay("T" + std::to_string(o), {o, {0, 0}, 0.f, 3.f});
  const std::vector<Case> cases = {
      {0, {"T0", "T1", "T2"}, true}, {1, {"T1", "T2"}, true}, {2, {"T2"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probeOrder);
    EXPECT_EQ(Cover(tapes[c.probeOrder]), c.cover);
    EXPECT_EQ(FlapCovered(tapes[c.probeOrder]), c.flap);
    RaycastHit hit;
    EXPECT_FALSE(PeelSweep(tapes[c.probeOrder], hit)) << "stacked tapes overlap the sweep's start";
  }
}

TEST_F(BoardProbes, DepthArithmeticOfTheThreeProbes) {
  // A lies upright; B (order 1) crosses its middle; C (order 2) lies over A's flap.
  BoxCollider* a = Lay("A", {0, {0, 0}, 0.f, 4.f});
  BoxCollider* b = Lay("B", {1, {-1.f, 2.f}, -90.f, 3.f});
  BoxCollider* c = Lay("C", {2, {-1.f, 4.f + kFlap * 0.5f}, -90.f, 2.f});
  EXPECT_EQ(Cover(a), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Cover(b), std::vector<std::string>{"B"});
  EXPECT_EQ(Cover(c), std::vector<std::string>{"C"});
  EXPECT_TRUE(FlapCovered(a));
  EXPECT_FALSE(FlapCovered(b));

  // A's sweep starts inside C (not reported), slides along A's own slab (never hit) and stops at
  // B's upper edge, y = 2.25.
  RaycastHit hit;
  ASSERT_TRUE(PeelSweep(a, hit));
  EXPECT_EQ(hit.collider, b);
  EXPECT_NEAR(hit.distance, 4.f + kFlap - 0.01f - 2.25f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 2.25f, 1e-4f);
  EXPECT_NEAR(hit.point.y / 4.f, 0.5625f, 1e-4f);  // the fraction the peel stops at
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-5f);
  // B's sweep passes over A, which lies behind it.
  EXPECT_FALSE(PeelSweep(b, hit));
}

TEST_F(BoardProbes, SideBySideTapesDoNotCoverEachOther) {
  BoxCollider* left = Lay("L", {0, {0, 0}, 30.f, 3.f});
  // The right neighbour shares the left one's long edge exactly.
  const Vector3 side = left->transform().TransformDirection({kWidth, 0, 0});
  Lay("R", {1, {side.x, side.y}, 30.f, 3.f});
  EXPECT_EQ(Cover(left), std::vector<std::string>{"L"});
  EXPECT_FALSE(FlapCovered(left));
}

struct SlideCase {
  const char* name;
  float gap;  // of the sweep's back face from the collider's front face; negative: sunk into it
  bool hit;
};

class FaceSlide : public PhysicsFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(FaceSlide, OnlyPenetrationBeyondTheSlopHits) {
  // A slab z in [0, 1/256] over x in [-2, 2]; the swept box lies in front of it and moves
  // along x over the slab's whole length.
  Box("slab", {0, 0, kSlab * 0.5f}, {4.f, 1.f, kSlab});
  const SlideCase& c = GetParam();
  RaycastHit hit;
  const bool found = World().BoxCast({-2.5f, 0, -0.5f - c.gap}, {0.25f, 0.25f, 0.5f}, {1, 0, 0},
                                     hit, Quaternion(1, 0, 0, 0), 5.f);
  EXPECT_EQ(found, c.hit);
  if (found) {
    EXPECT_NEAR(hit.distance, 0.25f, 1e-4f);  // the leading face meets x = -2
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceSlide,
                         ::testing::Values(SlideCase{"in_front", 0.001f, false},
                                           SlideCase{"face_contact", 0.f, false},
                                           SlideCase{"within_slop", -5e-6f, false},
                                           SlideCase{"sunk", -1e-4f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kelvo::physics::test

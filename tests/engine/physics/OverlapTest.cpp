// Exact overlap tests: boxes (rotated, skewed) and polygon prisms (concave, convex hull), with
// touching faces and penetration within the contact slop counting as no contact.

#include <cmath>

#include "PhysicsFixture.h"

namespace kelvo::physics::test {
namespace {

const float kRoot2 = std::sqrt(2.f);

struct BoxCase {
  const char* name;
  Vector3 colliderEuler;  // the collider: a cube of side 2 at the origin
  Vector3 centre;         // the query box
  Vector3 half;
  Vector3 euler;
  bool overlaps;
};

class BoxOverlap : public PhysicsFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxOverlap, MatchesTheSeparatingAxes) {
  const BoxCase& c = GetParam();
  Box("cube", Vector3(0.f), Vector3(2.f), c.colliderEuler);
  const Quaternion q = math::Euler(c.euler);
  EXPECT_EQ(World().CheckBox(c.centre, c.half, q), c.overlaps);
  std::vector<Collider*> found;
  EXPECT_EQ(World().OverlapBox(c.centre, c.half, q, found), c.overlaps ? 1 : 0);
  World().SetBroadPhase(false);
  EXPECT_EQ(World().CheckBox(c.centre, c.half, q), c.overlaps) << "brute force";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxOverlap,
    ::testing::Values(
        BoxCase{"apart", {}, {2.5f, 0, 0}, Vector3(1.f), {}, false},
        BoxCase{"faces_touch", {}, {2.f, 0, 0}, Vector3(1.f), {}, false},
        BoxCase{"within_slop", {}, {2.f - 5e-6f, 0, 0}, Vector3(1.f), {}, false},
        BoxCase{"beyond_slop", {}, {2.f - 4e-5f, 0, 0}, Vector3(1.f), {}, true},
        BoxCase{"contained", {}, {0.2f, 0.1f, 0}, Vector3(0.1f), {}, true},
        BoxCase{"edges_touch_sideways", {}, {2.f, 2.f, 0}, Vector3(1.f), {}, false},
        // A diamond (45 degrees about z) pokes a corner into the cube's +x face.
        BoxCase{"corner_in",
                {},
                {1.f + 0.5f * kRoot2 - 0.01f, 0.3f, 0},
                Vector3(0.5f),
                {0, 0, 45},
                true},
        BoxCase{"corner_out",
                {},
                {1.f + 0.5f * kRoot2 + 0.01f, 0.3f, 0},
                Vector3(0.5f),
                {0, 0, 45},
                false},
        // Both turned: the cube's face no longer separates, the query's face does.
        BoxCase{
            "rotated_collider_face", {0, 0, 45}, {kRoot2 + 1.01f, 0, 0}, Vector3(1.f), {}, false},
        BoxCase{
            "rotated_collider_corner", {0, 0, 45}, {kRoot2 + 0.99f, 0, 0}, Vector3(1.f), {}, true},
        // Two ridges crossing at right angles: only the cross product of the edges separates.
        BoxCase{"ridges_apart",
                {0, 45, 0},
                {0, 0, 2.f * kRoot2 + 0.01f},
                Vector3(1.f),
                {45, 0, 0},
                false},
        BoxCase{"ridges_cross",
                {0, 45, 0},
                {0, 0, 2.f * kRoot2 - 0.01f},
                Vector3(1.f),
                {45, 0, 0},
                true}),
    [](const auto& p) { return std::string(p.param.name); });

struct PrismCase {
  const char* name;
  bool convex;
  Vector3 centre;  // query box of half extents 0.2
  bool overlaps;
};

class PrismOverlap : public PhysicsFixture, public ::testing::WithParamInterface<PrismCase> {};

// An L: the square [0,2]^2 without its upper right quarter, one unit deep around z = 0.
TEST_P(PrismOverlap, FollowsTheConcaveOutline) {
  const PrismCase& c = GetParam();
  Prism("L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, Vector3(0.f), 1.f, c.convex);
  EXPECT_EQ(World().CheckBox(c.centre, Vector3(0.2f), Quaternion(1, 0, 0, 0)), c.overlaps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrismOverlap,
    ::testing::Values(PrismCase{"lower_arm", false, {1.5f, 0.5f, 0}, true},
                      PrismCase{"upper_arm", false, {0.5f, 1.5f, 0}, true},
                      PrismCase{"notch", false, {1.5f, 1.5f, 0}, false},
                      PrismCase{"notch_of_hull", true, {1.5f, 1.5f, 0}, true},
                      PrismCase{"touches_inner_face", false, {1.2f, 1.5f, 0}, false},
                      PrismCase{"crosses_inner_face", false, {1.19f, 1.5f, 0}, true},
                      PrismCase{"touches_front_cap", false, {0.5f, 0.5f, -0.7f}, false},
                      PrismCase{"crosses_front_cap", false, {0.5f, 0.5f, -0.69f}, true},
                      PrismCase{"outside", false, {2.3f, 0.5f, 0}, false}),
    [](const auto& p) { return std::string(p.param.name); });

using ShapeTest = PhysicsFixture;

TEST_F(ShapeTest, ZScaleSetsAPrismsThickness) {
  Prism("thin", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {0, 0, 0}, 0.5f);
  EXPECT_TRUE(World().CheckBox({0, 0, -0.25f - 0.09f}, Vector3(0.1f), Quaternion(1, 0, 0, 0)));
  EXPECT_FALSE(World().CheckBox({0, 0, -0.25f - 0.1f}, Vector3(0.1f), Quaternion(1, 0, 0, 0)));
}

TEST_F(ShapeTest, ClockwiseOutlineIsAccepted) {
  Prism("cw", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, Vector3(0.f), 1.f);
  EXPECT_TRUE(World().CheckBox({1.5f, 0.5f, 0}, Vector3(0.2f), Quaternion(1, 0, 0, 0)));
  EXPECT_FALSE(World().CheckBox({1.5f, 1.5f, 0}, Vector3(0.2f), Quaternion(1, 0, 0, 0)));
}

TEST_F(ShapeTest, SkewFromANonUniformParentIsHonoured) {
  // A unit cube turned 45 degrees under a parent stretched 2x along x: a rhombus in xy with
  // corners at (+-sqrt2, 0) and (0, +-sqrt2/2).
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetLocalScale({2.f, 1.f, 1.f});
  GameObject* child = GameObject::Create("child", &parent->transform());
  child->transform().SetLocalEulerAngles({0, 0, 45});
  child->AddComponent<BoxCollider>();
  const Quaternion id(1, 0, 0, 0);
  EXPECT_TRUE(World().CheckBox({1.3f, 0, 0}, Vector3(0.05f), id));
  EXPECT_FALSE(World().CheckBox({0.8f, 0.5f, 0}, Vector3(0.05f), id));  // inside the unskewed box
  EXPECT_TRUE(World().CheckBox({0, 0.6f, 0}, Vector3(0.05f), id));
}

TEST_F(ShapeTest, OutlineWithoutAreaHasNoVolume) {
  Prism("line", {{0, 0}, {1, 0}, {2, 0}}, Vector3(0.f), 1.f);
  EXPECT_FALSE(World().CheckBox({1, 0, 0}, Vector3(0.5f), Quaternion(1, 0, 0, 0)));
}

TEST_F(ShapeTest, ReshapedColliderAnswersForItsCurrentShape) {
  // One collider through rings of few and many corners and a concave star of many pieces, so
  // that its pieces outgrow their room, shrink back and are copied as the piece list grows.
  const auto ring = [](int corners, float radius, float inner = 0.f) {
    std::vector<Vector2> p;
    const int count = inner > 0.f ? 2 * corners : corners;
    for (int i = 0; i < count; ++i) {
      const float a = float(i) * 6.2831853f / float(count);
      const float r = inner > 0.f && i % 2 ? inner : radius;
      p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
  };
  struct Shape {
    const char* name;
    std::vector<Vector2> outline;
    bool convex;
    bool left, diagonal, right;  // whether (-0.9, 0), (0.6, 0.6) and (0.9, 0) lie inside
  };
  const Shape shapes[] = {
      {"diamond", ring(4, 1.f), true, true, false, true},
      {"octagon", ring(8, 1.f), true, true, true, true},
      {"triangle", ring(3, 1.f), true, false, false, true},
      {"star", ring(7, 1.f, 0.5f), false, false, false, true},
      {"twelve", ring(12, 1.f), true, true, true, true},
      {"diamond again", ring(4, 1.f), true, true, false, true},
  };
  PolygonCollider* c = Prism("shape", shapes[0].outline, Vector3(0.f), 1.f, true);
  const Quaternion id(1, 0, 0, 0);
  for (const Shape& s : shapes) {
    c->SetConvex(s.convex);
    c->SetPoints(s.outline);
    for (bool broad : {true, false}) {
      World().SetBroadPhase(broad);
      const std::string where = std::string(s.name) + (broad ? "" : ", brute force");
      EXPECT_EQ(World().CheckBox({-0.9f, 0, 0}, Vector3(0.02f), id), s.left) << where;
      EXPECT_EQ(World().CheckBox({0.6f, 0.6f, 0}, Vector3(0.02f), id), s.diagonal) << where;
      EXPECT_EQ(World().CheckBox({0.9f, 0, 0}, Vector3(0.02f), id), s.right) << where;
    }
  }
}

}  // namespace
}  // namespace kelvo::physics::test

/*
 * Checks how transforms turn local values into world values and back, and how Euler angles map to
 * rotations. The fixture sets up a moved, turned and unevenly scaled parent beside a separate
 * child; tests then reparent, rotate or replace one of them and compare with values worked out by
 * hand. The Euler tests need no engine and call the math functions directly. Rotations are
 * compared as rotations where several angle triples or quaternions can stand for the same one.
 */
#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"

namespace kelvo {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A quaternion and its negative are the same rotation, hence the inner fabs. For unit quaternions
// the dot product is the cosine of half the angle between them, so 1e-5 allows a difference of
// about half a degree.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
  return std::fabs(std::fabs(glm::dot(a, b)) - 1.f) < 1e-5f;
}

class TransformTest : public ::testing::Test {
 protected:
  // Both objects start as roots, so their local and world values agree until a test reparents the
  // child. The parent's scale differs in x and y so that a mix-up of axes or of the order of scale
  // and turn shows.
  void SetUp() override {
    parent = engine.GetScene().CreateObject("parent");
    parent->transform().SetPosition({5, 0, 0});
    parent->transform().SetEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 4, 1});
    child = engine.GetScene().CreateObject("child");
    child->transform().SetPosition({1, 1, 0});
    child->transform().SetEulerAngles({0, 0, 45});
    child->transform().SetLocalScale({1, 1, 1});
  }

  Engine engine;
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

TEST_F(TransformTest, ReparentingKeepsWorldPlacementByDefault) {
  child->transform().SetParent(&parent->transform());
  Transform& t = child->transform();
  ExpectNear(t.Position(), {1, 1, 0}, "position");
  EXPECT_TRUE(SameRotation(t.Rotation(), math::Euler(0, 0, 45)));
  // Scales are multiplied per component, 0.5 * 2 and 0.25 * 4, even though the child is turned 45
  // degrees against its parent.
  ExpectNear(t.LossyScale(), {1, 1, 1}, "world scale");
  ExpectNear(t.LocalScale(), {0.5f, 0.25f, 1}, "local scale = world / parent's");
  // World offset (-4, 1) seen from a parent turned 90 degrees is (1, 4); over its scale (2, 4).
  ExpectNear(t.LocalPosition(), {0.5f, 1.f, 0}, "local position");

  // Leaving a parent keeps the world placement by default too, so the local values become the
  // world ones again.
  child->transform().SetParent(nullptr);
  ExpectNear(child->transform().Position(), {1, 1, 0}, "back at the root");
  ExpectNear(child->transform().LocalScale(), {1, 1, 1}, "root scale");
}

TEST_F(TransformTest, ReparentingCanKeepLocalValues) {
  child->transform().SetParent(&parent->transform(), false);
  Transform& t = child->transform();
  ExpectNear(t.LocalPosition(), {1, 1, 0}, "local kept");
  // Local (1, 1) is scaled to (2, 4), turned 90 degrees to (-4, 2) and moved by (5, 0), giving (1,
  // 2). The turns add up to 45 + 90 = 135.
  ExpectNear(t.Position(), {5 - 4, 2, 0}, "moved with the parent");
  EXPECT_TRUE(SameRotation(t.Rotation(), math::Euler(0, 0, 135)));
}

TEST_F(TransformTest, RotateInSelfOrWorldSpace) {
  struct Case {
    const char* what;
    Space space;
    Vector3 forward, up;
  };
  // The object faces +x (turned 90 about y); a quarter turn about x means a different axis in
  // its own frame (its x is world -z) than in the world.
  const std::vector<Case> cases = {
      {"self", Space::Self, {0, -1, 0}, {1, 0, 0}},
      {"world", Space::World, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    Transform& t = child->transform();
    // Set anew for each case, or the second would start from the first one's result.
    t.SetRotation(math::Euler(0, 90, 0));
    // In self space the turn is about world -z, taking forward from +x to -y and up from +y to +x.
    // In world space forward lies on the axis and stays, while up goes from +y to +z.
    t.Rotate(Vector3{1, 0, 0}, 90.f, c.space);
    ExpectNear(t.Forward(), c.forward, c.what);
    ExpectNear(t.Up(), c.up, c.what);
  }
}

TEST_F(TransformTest, RotateInWorldSpaceUnderATurnedParent) {
  child->transform().SetParent(&parent->transform());
  // The identity, with w first. It is set as the world rotation, so the local angle becomes -90;
  // the 30 degree turn then makes it -60, read back as 300.
  child->transform().SetRotation(Quaternion{1, 0, 0, 0});
  child->transform().Rotate(Vector3{0, 0, 1}, 30.f, Space::World);
  ExpectNear(child->transform().EulerAngles(), {0, 0, 30}, "world angle");
  ExpectNear(child->transform().LocalEulerAngles(), {0, 0, 300}, "local = world - parent's 90");
}

TEST(EulerTest, AnglesReadBackInTheirRange) {
  struct Case {
    Vector3 in, out;
  };
  // An x angle past 90 comes back as its equivalent below 90 with the other two turned by 180:
  // (100, 0, 0) and (80, 180, 180) are the same rotation. Other angles wrap into the range, such
  // as 370 to 10.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},          {{30, 45, 60}, {30, 45, 60}},  {{-30, 0, 0}, {330, 0, 0}},
      {{10, 200, 370}, {10, 200, 10}}, {{100, 0, 0}, {80, 180, 180}}, {{0, -90, 0}, {0, 270, 0}},
      {{45, 720, -45}, {45, 0, 315}},
  };
  for (const Case& c : cases) {
    const Vector3 back = math::EulerAngles(math::Euler(c.in));
    ExpectNear(back, c.out, "read back");
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
  }
}

TEST(EulerTest, GimbalLockReadsBackTheSameRotation) {
  // With x at 90 or -90 the y and z turns share an axis, so many pairs of angles give one
  // rotation. The angles may therefore differ after the round trip, but the rotation may not.
  for (const Vector3 in : {Vector3{90, 30, 20}, Vector3{-90, 10, 50}, Vector3{270, 0, 45}}) {
    const Quaternion q = math::Euler(in);
    EXPECT_TRUE(SameRotation(math::Euler(math::EulerAngles(q)), q));
  }
}

// Each check combines two quarter turns whose order matters: applied the other way round, the
// results would be -z, +x and +y.
TEST(EulerTest, AppliesZThenXThenY) {
  // z first: +x turns to +y; then y turns about y (leaves +y alone).
  ExpectNear(math::Euler(0, 90, 90) * Vector3{1, 0, 0}, {0, 1, 0}, "z then y");
  // x first (forward pitches down to -y), then y leaves -y alone.
  ExpectNear(math::Euler(90, 90, 0) * Vector3{0, 0, 1}, {0, -1, 0}, "x then y");
  // z then x: +x -> +y -> +z.
  ExpectNear(math::Euler(90, 0, 90) * Vector3{1, 0, 0}, {0, 0, 1}, "z then x");
}

class SizedTransform : public Transform {
  KELVO_COMPONENT(SizedTransform, Transform)
};

TEST_F(TransformTest, AReplacedTransformStillMovesItsChildren) {
  child->transform().SetParent(&parent->transform());
  ExpectNear(child->transform().Position(), {1, 1, 0}, "before");  // caches the world values
  auto* replaced = parent->AddComponent<SizedTransform>();
  EXPECT_EQ(&parent->transform(), replaced);
  ExpectNear(child->transform().Position(), {1, 1, 0}, "the placement is kept");
  // The child still holds world values cached under the old transform. If this move were not
  // passed on to it, it would go on reading (1, 1, 0) instead of following the parent's step from
  // x = 5 to 6.
  replaced->SetPosition({6, 0, 0});  // before anything reads the new transform
  ExpectNear(child->transform().Position(), {2, 1, 0}, "the child follows");
}

}  // namespace
}  // namespace kelvo

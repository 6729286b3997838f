// Box sweeps, rays and sphere sweeps: first hits, points, start overlaps, ordering and buffers.

#include <array>

#include "PhysicsFixture.h"

namespace kelvo::physics::test {
namespace {

using SweepTest = PhysicsFixture;
// No turn, scalar part first: the swept boxes in these tests keep their sides along the axes.
const Quaternion kIdentity(1, 0, 0, 0);

TEST_F(SweepTest, BoxCastReportsTheFirstHitWithItsContactPoint) {
  // Created before the nearer box, so taking hits in creation order would give the wrong answer.
  Box("far", {6, 0, 0}, Vector3(1.f));
  // Box takes full sizes while BoxCast takes half extents: Vector3(1.f) here and Vector3(0.5f) in
  // the cast describe equal cubes.
  BoxCollider* near = Box("near", {3, 0, 0}, Vector3(1.f));
  RaycastHit hit;
  // The swept box sits 0.2 above the axis, so the contact patch spans y in [-0.3, 0.5].
  ASSERT_TRUE(World().BoxCast({0, 0.2f, 0}, Vector3(0.5f), {2, 0, 0}, hit, kIdentity, 10.f));
  EXPECT_EQ(hit.collider, near);
  // The near face is at 3 - 0.5 = 2.5 and the swept box leads by 0.5, so it travels 2. The
  // direction has length 2, which shows that distances are in world units and not in multiples of
  // the direction.
  EXPECT_NEAR(hit.distance, 2.f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
  // The middle of the contact patch: (-0.3 + 0.5) / 2 = 0.1.
  EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 0.f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.f, 1e-5f);
  // The hit needs a distance of 2, so a limit of 1.99 stops just short of it.
  EXPECT_FALSE(World().BoxCast({0, 0.2f, 0}, Vector3(0.5f), {1, 0, 0}, hit, kIdentity, 1.99f));
}

TEST_F(SweepTest, BoxCastAgainstATurnedBoxHitsItsCorner) {
  // A diamond: its corner at x = 3 - sqrt(2)/2 faces the sweep.
  Box("diamond", {3, 0, 0}, Vector3(1.f), {0, 0, 45});
  RaycastHit hit;
  ASSERT_TRUE(World().BoxCast({0, 0, 0}, Vector3(0.5f), {1, 0, 0}, hit, kIdentity, 10.f));
  // The corner at 2.2929 less the swept half extent of 0.5 gives 1.7929.
  EXPECT_NEAR(hit.distance, 3.f - 0.70710678f - 0.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 3.f - 0.70710678f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
}

TEST_F(SweepTest, SingleHitQueriesSkipWhatTheyStartIn) {
  // Spans -1 to 1 on each axis, so both the swept box and the ray begin inside it and must pass
  // over it.
  Box("around", {0, 0, 0}, Vector3(2.f));
  BoxCollider* ahead = Box("ahead", {5, 0, 0}, Vector3(1.f));
  RaycastHit hit;
  ASSERT_TRUE(World().BoxCast({0, 0, 0}, Vector3(0.25f), {1, 0, 0}, hit, kIdentity, 10.f));
  EXPECT_EQ(hit.collider, ahead);
  ASSERT_TRUE(World().Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.f));
  EXPECT_EQ(hit.collider, ahead);
  // The face of the box ahead: 5 - 0.5 = 4.5, measured from the origin and not from where the ray
  // leaves the surrounding box.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.x, -1.f, 1e-6f);
}

TEST_F(SweepTest, RayGrazingAFaceDoesNotHit) {
  Box("block", {0, 0, 0}, Vector3(2.f));
  RaycastHit hit;
  // The ray runs within the plane of the top face, y = 1, and touches without entering. Lowered by
  // 0.001 it goes through the block and hits.
  EXPECT_FALSE(World().Raycast({-5, 1.f, 0}, {1, 0, 0}, hit, 10.f));
  EXPECT_TRUE(World().Raycast({-5, 0.999f, 0}, {1, 0, 0}, hit, 10.f));
}

TEST_F(SweepTest, BoxCastFindsTheNearestHitInsideAnotherCollidersBounds) {
  // A long bar turned 45 degrees: the sweep meets its bounds at 2.06 and its surface at about
  // 2.86. The post lies inside those bounds and nearer: its face at x = 2.8, a distance of 2.55.
  BoxCollider* bar = Box("bar", {4.5f, 1.f, 0}, {6.f, 0.2f, 1.f}, {0, 0, 45});
  // A search that stops at the first bounds it meets would return the bar. It has to go on while
  // another collider's bounds begin nearer than the best hit so far.
  BoxCollider* post = Box("post", {3.f, 0, 0}, Vector3(0.4f));
  RaycastHit hit;
  ASSERT_TRUE(World().BoxCast({0, 0, 0}, Vector3(0.25f), {1, 0, 0}, hit, kIdentity, 10.f));
  EXPECT_EQ(hit.collider, post);
  EXPECT_NEAR(hit.distance, 2.55f, 1e-4f);
  // With the post gone the same sweep reaches the bar, so the bar was a real candidate before.
  post->SetEnabled(false);
  ASSERT_TRUE(World().BoxCast({0, 0, 0}, Vector3(0.25f), {1, 0, 0}, hit, kIdentity, 10.f));
  EXPECT_EQ(hit.collider, bar);
  // Well past the 2.06 at which the bounds begin, so the distance is taken to the surface.
  EXPECT_GT(hit.distance, 2.7f);
}

TEST_F(SweepTest, EqualDistancesGoInCreationOrder) {
  BoxCollider* first = Box("first", {3, 0.4f, 0}, Vector3(1.f));
  Box("second", {3, -0.4f, 0}, Vector3(1.f));
  RaycastHit hit;
  ASSERT_TRUE(World().BoxCast({0, 0, 0}, Vector3(0.5f), {1, 0, 0}, hit, kIdentity, 10.f));
  // Both faces are at x = 2.5 and both boxes lie in the sweep's path, so the distances tie at 2
  // and the one created first wins.
  EXPECT_EQ(hit.collider, first);
}

TEST_F(SweepTest, SphereCastOrdersStartHitsThenNearestThenCreation) {
  // Slabs stacked in depth like stickables, swept from the camera side along +z.
  Box("behind", {0, 0, 0.5f}, {2, 2, kSlab});
  Box("start", {0, 0, -10.f}, {2, 2, kSlab});  // the sphere starts inside it
  Box("front", {0, 0, -0.5f}, {2, 2, kSlab});
  // The twins share a depth and each covers the sphere's path, so their distances tie and creation
  // order decides between them.
  Box("twinA", {0.6f, 0, 0.f}, {2, 2, kSlab});
  Box("twinB", {-0.6f, 0, 0.f}, {2, 2, kSlab});
  Box("aside", {5, 0, 0}, {2, 2, kSlab});
  std::array<RaycastHit, 8> hits;
  // Six slabs stand in the scene and five are met: the one aside begins at x = 4, far from a
  // sphere of radius 0.3. The buffer has room to spare, and the slots from n on are not read.
  const int n = World().SphereCastNonAlloc({0, 0, -10.f}, 0.3f, {0, 0, 1}, hits, 11.f);
  std::vector<std::string> order;
  for (int i = 0; i < n; ++i)
    order.push_back(hits[i].collider->gameObject().Name());
  EXPECT_EQ(order, (std::vector<std::string>{"start", "front", "twinA", "twinB", "behind"}));
  // Unlike the queries for a single hit, this one keeps a collider it starts inside, at distance 0
  // and ahead of the others.
  EXPECT_EQ(hits[0].distance, 0.f);
  // From z = -10 to the slab's centre at -0.5 is 9.5, less half the slab's thickness and the
  // sphere's radius.
  EXPECT_NEAR(hits[1].distance, 9.5f - kSlab * 0.5f - 0.3f, 1e-4f);
  EXPECT_NEAR(hits[1].point.z, -0.5f - kSlab * 0.5f, 1e-4f);
  EXPECT_NEAR(hits[1].normal.z, -1.f, 1e-4f);
}

TEST_F(SweepTest, SphereCastMeetsAnEdgeWithItsRoundSide) {
  // The slab's edge at x = 1 lies 0.2 beside the sphere's path: contact at the rounded edge.
  Box("slab", {0, 0, 0}, {2, 2, 0.2f});
  std::array<RaycastHit, 2> hits;
  ASSERT_EQ(World().SphereCastNonAlloc({1.2f, 0, -5.f}, 0.4f, {0, 0, 1}, hits, 10.f), 1);
  // Centre at distance sqrt(0.4^2 - 0.2^2) = 0.3464 before the face z = -0.1.
  EXPECT_NEAR(hits[0].distance, 5.f - 0.1f - 0.34641f, 1e-3f);
  EXPECT_NEAR(hits[0].point.x, 1.f, 1e-3f);
  EXPECT_NEAR(hits[0].point.z, -0.1f, 1e-3f);
}

TEST_F(SweepTest, SphereCastFillsAFullBufferWithTheNearest) {
  // 150 slabs one order apart; the buffer holds the 100 nearest the camera.
  for (int o = 0; o < 150; ++o)
    Tape("T" + std::to_string(o), o, {0, 0}, 1.f, 1.f);
  std::vector<RaycastHit> hits(100);
  const int n = World().SphereCastNonAlloc({0, 0.5f, -5.f}, 0.2f, {0, 0, 1}, hits, 6.f,
                                           Layers::Bit(Layers::kStickable));
  ASSERT_EQ(n, 100);
  for (int i = 0; i < n; ++i) {
    // A higher order lies nearer the camera, so the list runs from T149 down to T50 and the 50
    // farthest are the ones left out.
    EXPECT_EQ(hits[i].collider->gameObject().Name(), "T" + std::to_string(149 - i)) << i;
  }
  std::array<RaycastHit, 3> few;
  // The count is capped by the buffer and does not tell how many colliders were met.
  EXPECT_EQ(World().SphereCastNonAlloc({0, 0.5f, -5.f}, 0.2f, {0, 0, 1}, few, 6.f), 3);
  EXPECT_EQ(few[2].collider->gameObject().Name(), "T147");
}

TEST_F(SweepTest, RaycastAllReturnsEveryHitNearestFirst) {
  Box("b", {0, 0, 2}, Vector3(1.f));
  Box("a", {0, 0, 1}, Vector3(0.5f));
  Box("c", {0, 0, 3}, Vector3(0.5f));
  std::vector<RaycastHit> hits;
  // The boxes are created out of order. Their near faces are at 0.75, 1.5 and 2.75, which from z =
  // -1 gives 1.75, 2.5 and 3.75 for a, b and c.
  ASSERT_EQ(World().RaycastAll({0, 0, -1}, {0, 0, 1}, hits, 10.f), 3);
  EXPECT_EQ(hits[0].collider->gameObject().Name(), "a");
  EXPECT_EQ(hits[1].collider->gameObject().Name(), "b");
  EXPECT_EQ(hits[2].collider->gameObject().Name(), "c");
  EXPECT_NEAR(hits[1].distance, 2.5f, 1e-5f);
}

struct BadQuery {
  const char* name;
  Vector3 direction;
  float distance;
};

class DegenerateQuery : public PhysicsFixture, public ::testing::WithParamInterface<BadQuery> {};

TEST_P(DegenerateQuery, FindsNothing) {
  // Its near face is at z = 1.5, in the way of the cases that point along +z. Those find nothing
  // because of their distance, not because the path is empty.
  Box("block", {0, 0, 2}, Vector3(1.f));
  const BadQuery& q = GetParam();
  RaycastHit hit;
  std::array<RaycastHit, 4> hits;
  // The same bad input goes through the ray, the box sweep and the sphere sweep, so each has to
  // refuse it by itself.
  EXPECT_FALSE(World().Raycast({0, 0, 0}, q.direction, hit, q.distance));
  EXPECT_FALSE(World().BoxCast({0, 0, 0}, Vector3(0.1f), q.direction, hit, kIdentity, q.distance));
  EXPECT_EQ(World().SphereCastNonAlloc({0, 0, 0}, 0.1f, q.direction, hits, q.distance), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DegenerateQuery,
                         ::testing::Values(BadQuery{"zero_direction", {0, 0, 0}, 5.f},
                                           BadQuery{"nan_direction", {0, 0, std::nanf("")}, 5.f},
                                           BadQuery{"negative_distance", {0, 0, 1}, -1.f},
                                           BadQuery{"nan_distance", {0, 0, 1}, std::nanf("")}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kelvo::physics::test

// What queries see: layer masks, enabled and active flags, triggers, and changes made earlier in
// the same call (new, resized and moved colliders, moved parents, replaced transforms).

#include <array>

#include "PhysicsFixture.h"

namespace kelvo::physics::test {
namespace {

using FilterTest = PhysicsFixture;
// The real part comes first, so this is no rotation, and a probe spans exactly its centre plus and
// minus its half extents along the world axes.
const Quaternion kIdentity(1, 0, 0, 0);

// `found` is compared as an ordered list, so names stand in creation order. An empty list also
// means that the ray must miss.
struct MaskCase {
  const char* name;
  std::uint32_t mask;
  std::vector<std::string> found;
};

// Googletest constructs the fixture anew for each case, so each mask starts with its own engine
// and no boxes left from another case.
class LayerMask : public PhysicsFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(LayerMask, SelectsByTheObjectsLayer) {
  // All three boxes fill the same space, so only the mask can decide which of them a query
  // reports.
  Box("stick", {0, 0, 0}, Vector3(1.f), {}, Layers::kStickable);
  Box("catch", {0, 0, 0}, Vector3(1.f), {}, Layers::kPointerDownCatcher);
  Box("plain", {0, 0, 0}, Vector3(1.f));
  std::vector<Collider*> found;
  World().OverlapBox({0, 0, 0}, Vector3(0.2f), kIdentity, found, GetParam().mask);
  EXPECT_EQ(Names(found), GetParam().found);
  RaycastHit hit;
  // The boxes' near faces lie at z = -0.5, 4.5 along the ray and well within its reach of 10.
  // Which of the coinciding boxes is hit is left open.
  EXPECT_EQ(World().Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.f, GetParam().mask),
            !GetParam().found.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMask,
    ::testing::Values(MaskCase{"everything", Layers::kEverything, {"stick", "catch", "plain"}},
                      MaskCase{"stickable", Layers::Bit(Layers::kStickable), {"stick"}},
                      MaskCase{"two",
                               Layers::Bit(Layers::kStickable) | Layers::Bit(Layers::kDefault),
                               {"stick", "plain"}},
                      MaskCase{"none_on_it", Layers::Bit(Layers::kUI), {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FilterTest, DisabledInactiveAndTriggerCollidersAreNotSeen) {
  BoxCollider* disabled = Box("disabled", {0, 0, 0}, Vector3(1.f));
  BoxCollider* inactive = Box("inactive", {0, 0, 0}, Vector3(1.f));
  BoxCollider* trigger = Box("trigger", {0, 0, 0}, Vector3(1.f));
  // Each box is hidden by a different switch: the component's own flag, its object's active flag,
  // and the trigger flag.
  disabled->SetEnabled(false);
  inactive->gameObject().SetActive(false);
  trigger->SetIsTrigger(true);
  std::vector<Collider*> found;
  EXPECT_EQ(World().OverlapBox({0, 0, 0}, Vector3(0.2f), kIdentity, found), 0);
  EXPECT_EQ(World().OverlapBox({0, 0, 0}, Vector3(0.2f), kIdentity, found, Layers::kEverything,
                               TriggerQuery::Collide),
            1);
  EXPECT_EQ(Names(found), std::vector<std::string>{"trigger"});

  // The third box stays a trigger, so the default query below must still leave it out.
  disabled->SetEnabled(true);
  inactive->gameObject().SetActive(true);
  found.clear();
  World().OverlapBox({0, 0, 0}, Vector3(0.2f), kIdentity, found);
  // Creation order survives leaving and rejoining the world.
  EXPECT_EQ(Names(found), (std::vector<std::string>{"disabled", "inactive"}));
}

TEST_F(FilterTest, QueriesSeeChangesMadeEarlierInTheSameCall) {
  // With half extents of 0.1 the probe covers x from 2.9 to 3.1. A unit box at the origin ends at
  // x = 0.5 and misses it.
  const Vector3 probe(3, 0, 0);
  EXPECT_FALSE(World().CheckBox(probe, Vector3(0.1f), kIdentity));
  BoxCollider* c = Box("made", {0, 0, 0}, Vector3(1.f));
  EXPECT_FALSE(World().CheckBox(probe, Vector3(0.1f), kIdentity));
  c->SetSize({7, 1, 1});  // now reaches x = 3.5
  EXPECT_TRUE(World().CheckBox(probe, Vector3(0.1f), kIdentity));
  c->SetSize(Vector3(1.f));
  // Back at unit size, the box covers x from 2.5 to 3.5 through its centre offset alone. That
  // offset stays, so after the move to y = 5 the box is found at (3, 5).
  c->SetCenter({3, 0, 0});
  EXPECT_TRUE(World().CheckBox(probe, Vector3(0.1f), kIdentity));
  c->transform().SetPosition({0, 5, 0});
  EXPECT_FALSE(World().CheckBox(probe, Vector3(0.1f), kIdentity));
  EXPECT_TRUE(World().CheckBox({3, 5, 0}, Vector3(0.1f), kIdentity));

  // Moving a parent moves the collider of its child.
  GameObject* parent = GameObject::Create("parent");
  // The first box now lies around (3, 5), so a hit at the origin can only come from this child.
  GameObject* child = GameObject::Create("child", &parent->transform());
  child->AddComponent<BoxCollider>();
  EXPECT_TRUE(World().CheckBox({0, 0, 0}, Vector3(0.1f), kIdentity));
  parent->transform().SetPosition({-4, 0, 0});
  EXPECT_FALSE(World().CheckBox({0, 0, 0}, Vector3(0.1f), kIdentity));
  EXPECT_TRUE(World().CheckBox({-4, 0, 0}, Vector3(0.1f), kIdentity));
  // The child's half depth shrinks from 0.5 to 0.05, while the probe below starts at z = 0.1 -
  // 0.04 = 0.06 and so just clears it.
  parent->transform().SetLocalScale({1, 1, 0.1f});
  EXPECT_FALSE(World().CheckBox({-4, 0, 0.1f}, Vector3(0.04f), kIdentity));

  // A transform replaced under a collider (as a rectangle takes over) carries its moves on,
  // also when nothing else moves in between.
  BoxCollider* replaced = Box("replaced", {8, 0, 0}, Vector3(1.f));
  EXPECT_TRUE(World().CheckBox({8, 0, 0}, Vector3(0.1f), kIdentity));
  replaced->gameObject().AddComponent<Transform>();
  // The transform is fetched again through the collider, so the move goes to the one now in place.
  // A collider still following the former one would be found at y = 0 and missed at y = 4.
  replaced->transform().SetPosition({8, 4, 0});
  EXPECT_FALSE(World().CheckBox({8, 0, 0}, Vector3(0.1f), kIdentity));
  EXPECT_TRUE(World().CheckBox({8, 4, 0}, Vector3(0.1f), kIdentity));

  // A collider made a trigger and back, with nothing moving in between.
  BoxCollider* flag = Box("flag", {0, -8, 0}, Vector3(1.f));
  std::array<RaycastHit, 4> hits;
  // Adds the ray's answer as 0 or 1 to the number of sphere hits. No other box lies on this line,
  // so 2 means both kinds of query see the box and 0 means neither does.
  const auto seen = [&] {
    RaycastHit hit;
    return int(World().Raycast({0, -8, -5}, {0, 0, 1}, hit, 10.f)) +
           World().SphereCastNonAlloc({0, -8, -5}, 0.2f, {0, 0, 1}, hits, 10.f);
  };
  EXPECT_EQ(seen(), 2);
  flag->SetIsTrigger(true);
  EXPECT_EQ(seen(), 0);
  flag->SetIsTrigger(false);
  EXPECT_EQ(seen(), 2);
}

TEST_F(FilterTest, DestroyedCollidersLeaveTheWorld) {
  BoxCollider* c = Box("gone", {0, 0, 0}, Vector3(1.f));
  EXPECT_EQ(World().ColliderCount(), 1u);
  Destroy(&c->gameObject());
  engine.Step(0.02f);
  EXPECT_EQ(World().ColliderCount(), 0u);
  EXPECT_FALSE(World().CheckBox({0, 0, 0}, Vector3(0.1f), kIdentity));
}

TEST_F(FilterTest, BruteForceAgreesWithTheBroadPhase) {
  // A scattered field of turned boxes; every probe must find the same colliders both ways,
  // also after the boxes moved (the tree refitted, not rebuilt).
  std::vector<BoxCollider*> field;
  for (int i = 0; i < 200; ++i) {
    // Fixed arithmetic scatters the boxes the same way on each run. Since 41 and 43 are coprime,
    // an x, y pair repeats only after 1763 boxes, so no two of the 200 share one.
    const float x = float((i * 37) % 41) * 0.5f, y = float((i * 17) % 43) * 0.5f;
    field.push_back(Box("b" + std::to_string(i), {x, y, float(i % 7) * 0.3f}, {0.8f, 2.f, 0.1f},
                        {0, 0, float(i * 29 % 180)}));
  }
  std::size_t found = 0, hits = 0;
  for (int k = 0; k < 100; ++k) {
    if (k == 50) {
      World().CheckBox(Vector3(0.f), Vector3(1.f), kIdentity);  // the tree is built
      for (std::size_t i = 0; i < field.size(); ++i) {
        Transform& t = field[i]->transform();
        // Offsets differ between neighbours, so the field changes shape instead of sliding as a
        // whole: box 7 moves by (0, 1), while box 12 stays put.
        t.SetPosition(t.Position() + Vector3(float(i % 5) - 2.f, float(i % 3), 0.f));
      }
    }
    // Centres repeat after 50 probes, so the second half revisits the same places once the boxes
    // have moved: k = 7 and k = 57 both give (14, 0). At z = 0.9 with half depth 1, the overlap
    // box reaches all seven depths, 0 to 1.8.
    const Vector3 centre(float(k % 10) * 2.f, float((k % 50) / 10) * 4.f, 0.9f);
    const Quaternion q = math::Euler({0, 0, float(k * 13)});
    std::vector<Collider*> broad, brute;
    World().SetBroadPhase(true);
    World().OverlapBox(centre, {1.f, 0.5f, 1.f}, q, broad);
    // Both start value-initialised, because their colliders are compared even when both casts
    // miss.
    RaycastHit a{}, b{};
    const bool hitA = World().BoxCast(centre, {0.3f, 0.3f, 0.3f}, {1, 1, 0}, a, q, 8.f);
    World().SetBroadPhase(false);
    World().OverlapBox(centre, {1.f, 0.5f, 1.f}, q, brute);
    const bool hitB = World().BoxCast(centre, {0.3f, 0.3f, 0.3f}, {1, 1, 0}, b, q, 8.f);
    // Comparing the vectors directly demands the same colliders in the same order.
    EXPECT_EQ(broad, brute) << k;
    EXPECT_EQ(hitA, hitB) << k;
    EXPECT_EQ(a.collider, b.collider) << k;
    found += broad.size();
    hits += hitA ? 1 : 0;
  }
  // Two empty answers also agree, so these totals keep the comparison from passing on probes that
  // meet nothing.
  EXPECT_GT(found, 100u) << "the probes must meet the field";
  EXPECT_GT(hits, 20u);
}

}  // namespace
}  // namespace kelvo::physics::test

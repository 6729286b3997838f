// The broad phase keeps finding what testing every collider finds while colliders move (a few,
// or all at once), leave (the tree drops them in place) and come back, with a collider whose
// placement is not finite, and for queries masked to some layers while colliders change layers.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace kelvo::physics::test {
namespace {

class BroadPhaseTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    std::mt19937 rng(5u);
    std::uniform_real_distribution<float> pos(0.f, 10.f), size(0.2f, 1.5f), turn(0.f, 360.f);
    for (int i = 0; i < 200; ++i) {
      boxes.push_back(Box("box" + std::to_string(i), {pos(rng), pos(rng), 0.f},
                          {size(rng), size(rng), 0.1f}, {0.f, 0.f, turn(rng)}));
    }
    for (int i = 0; i < 40; ++i)
      probes.push_back({pos(rng), pos(rng), 0.f});
  }

  /// Names of what a box query at each probe finds, broad phase on and off.
  void ExpectBroadEqualsBrute(const char* when) {
    for (const Vector3& p : probes) {
      std::vector<std::string> names[2];
      for (int broad = 0; broad < 2; ++broad) {
        World().SetBroadPhase(broad != 0);
        found.clear();
        World().OverlapBox(p, {0.7f, 0.4f, 1.f}, Quaternion(1.f, 0.f, 0.f, 0.f), found);
        for (Collider* c : found)
          names[broad].push_back(c->gameObject().Name());
        RaycastHit hit;
        names[broad].push_back(
            World().Raycast(p + Vector3(-5.f, 0.f, 0.f), {1.f, 0.f, 0.f}, hit, 20.f)
                ? "ray:" + hit.collider->gameObject().Name()
                : "ray:none");
      }
      World().SetBroadPhase(true);
      EXPECT_EQ(names[1], names[0]) << when << " at " << p.x << ", " << p.y;
    }
  }

  std::vector<BoxCollider*> boxes;
  std::vector<Vector3> probes;
  std::vector<Collider*> found;
};

TEST_F(BroadPhaseTest, FindsWhatBruteForceFindsThroughMovesRemovalsAndReturns) {
  ExpectBroadEqualsBrute("built");
  std::mt19937 rng(9u);
  std::uniform_real_distribution<float> pos(0.f, 10.f);
  for (int round = 0; round < 6; ++round) {
    // A few colliders leave (some for good), a few move, one comes back.
    for (int k = 0; k < 7; ++k) {
      BoxCollider* c = boxes[std::size_t(rng() % boxes.size())];
      if (k % 3 == 0)
        c->SetEnabled(false);
      else
        c->transform().SetPosition({pos(rng), pos(rng), 0.f});
    }
    DestroyImmediate(&boxes[std::size_t(round * 11)]->gameObject());
    boxes.erase(boxes.begin() + round * 11);
    ExpectBroadEqualsBrute("after a round of changes");
    boxes[std::size_t(round)]->SetEnabled(true);
  }
  ExpectBroadEqualsBrute("at the end");
}

TEST_F(BroadPhaseTest, FindsWhatBruteForceFindsWhenMostCollidersMoveAtOnce) {
  ExpectBroadEqualsBrute("built");
  // Every box moves each round: the tree is refitted as a whole, not path by path.
  std::mt19937 rng(13u);
  std::uniform_real_distribution<float> step(-1.f, 1.f);
  for (int round = 0; round < 3; ++round) {
    for (BoxCollider* c : boxes) {
      const Vector3 p = c->transform().Position();
      c->transform().SetPosition({p.x + step(rng), p.y + step(rng), 0.f});
    }
    ExpectBroadEqualsBrute("after every box moved");
  }
}

TEST_F(BroadPhaseTest, ANonFinitePlacementFindsNothingAndHidesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Box("nan", {nan, 1.f, 0.f}, Vector3(1.f));
  Box("inf", {inf, -inf, 0.f}, Vector3(1.f));
  BoxCollider* moving = boxes.front();
  ExpectBroadEqualsBrute("with non-finite colliders");
  moving->transform().SetPosition({nan, nan, nan});
  ExpectBroadEqualsBrute("after a move to NaN");
  moving->transform().SetPosition({5.f, 5.f, 0.f});
  ExpectBroadEqualsBrute("after a move back");
}

/// Ray, ray-all and sphere queries masked to some layers: what the broad phase finds, in order.
std::vector<std::string> MaskedQueries(PhysicsWorld& world, const Vector3& p, std::uint32_t mask) {
  std::vector<std::string> names;
  const auto name = [](const RaycastHit& h) { return h.collider->gameObject().Name(); };
  RaycastHit hit;
  names.push_back(world.Raycast(p + Vector3(0.f, 0.f, -5.f), {0.f, 0.f, 1.f}, hit, 20.f, mask)
                      ? "ray z:" + name(hit)
                      : "ray z:none");
  names.push_back(world.Raycast(p + Vector3(-5.f, 0.f, 0.f), {1.f, 0.1f, 0.f}, hit, 20.f, mask)
                      ? "ray x:" + name(hit)
                      : "ray x:none");
  std::vector<RaycastHit> all;
  world.RaycastAll(p + Vector3(0.f, 0.f, -5.f), {0.f, 0.f, 1.f}, all, 20.f, mask);
  for (const RaycastHit& h : all)
    names.push_back("all:" + name(h));
  std::array<RaycastHit, 8> sphere;
  const int n = world.SphereCastNonAlloc(p + Vector3(0.f, 0.f, -5.f), 0.3f, {0.f, 0.f, 1.f}, sphere,
                                         20.f, mask);
  for (int i = 0; i < n; ++i)
    names.push_back("sphere:" + name(sphere[std::size_t(i)]));
  return names;
}

TEST_F(BroadPhaseTest, MaskedQueriesFindEveryColliderOfTheirLayersAsLayersChangeAndThingsMove) {
  const int layers[] = {Layers::kDefault, Layers::kStickable, Layers::kDetector};
  for (std::size_t i = 0; i < boxes.size(); ++i)
    boxes[i]->gameObject().SetLayer(layers[i % 3]);
  // One large collider alone on its layer, as the game's pointer catcher behind the board.
  BoxCollider* catcher = Box("catcher", {5.f, 5.f, 0.5f}, {20.f, 20.f, 0.01f}, Vector3(0.f),
                             Layers::kPointerDownCatcher);
  const std::uint32_t masks[] = {Layers::Bit(Layers::kStickable),
                                 Layers::Bit(Layers::kPointerDownCatcher),
                                 Layers::Bit(Layers::kStickable) | Layers::Bit(Layers::kDetector),
                                 Layers::Bit(Layers::kFalling), Layers::kEverything};
  const auto expectSame = [&](const char* when) {
    for (const Vector3& p : probes) {
      for (std::uint32_t mask : masks) {
        World().SetBroadPhase(false);
        const std::vector<std::string> brute = MaskedQueries(World(), p, mask);
        World().SetBroadPhase(true);
        EXPECT_EQ(MaskedQueries(World(), p, mask), brute)
            << when << " at " << p.x << ", " << p.y << " mask " << mask;
      }
    }
  };
  expectSame("built");
  // Layers change with nothing moving: the tree must notice them alone.
  for (std::size_t i = 0; i < boxes.size(); i += 4)
    boxes[i]->gameObject().SetLayer(Layers::kStickable);
  boxes[1]->gameObject().SetLayer(Layers::kFalling);
  expectSame("after layer changes");
  catcher->transform().SetPosition({2.f, 3.f, 0.5f});
  boxes[2]->transform().SetPosition({7.f, 7.f, 0.f});
  boxes[1]->transform().SetPosition({3.f, 3.f, 0.f});
  expectSame("after moves");
  DestroyImmediate(&boxes[4]->gameObject());
  catcher->gameObject().SetLayer(Layers::kStickable);
  expectSame("after a removal and the catcher's change of layer");
}

/// Rays and spheres along each axis that pass a box's side at just inside, at and just beyond the
/// reach of a hit, near the origin and far from it: the broad phase finds what brute force finds.
TEST(BroadPhaseGrazingTest, AxisSweepsPastABoxFindWhatBruteForceFinds) {
  struct Case {
    float radius;  // 0: a ray
    float gap;     // of the path's centre line beyond the box's side, less the radius
  };
  const Case cases[] = {{0.f, -2e-5f},  {0.f, -1e-5f},  {0.f, 0.f},  {0.f, 1e-6f},  {0.3f, -2e-5f},
                        {0.3f, -1e-5f}, {0.3f, -5e-6f}, {0.3f, 0.f}, {0.3f, 1e-6f}, {0.3f, 1e-4f}};
  for (const float far : {0.f, 300.f}) {
    Engine engine;
    PhysicsWorld& world = engine.Module<PhysicsWorld>();
    const Vector3 centre(far + 1.f, far + 2.f, far + 3.f), half(0.5f, 0.25f, 0.125f);
    GameObject* go = GameObject::Create("box");
    go->transform().SetPosition(centre);
    go->AddComponent<BoxCollider>()->SetSize(half * 2.f);
    for (const Case& c : cases) {
      for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.f, -1.f}) {
          // Along `axis`, starting 5 before the box, passing beyond the side of the next axis.
          const int side = (axis + 1) % 3;
          Vector3 dir(0.f), origin = centre;
          dir[axis] = sign;
          origin[axis] -= sign * 5.f;
          origin[side] += half[side] + c.radius + c.gap;
          std::vector<float> answers[2];  // count, then the first hit's distance, point, normal
          for (int broad = 0; broad < 2; ++broad) {
            world.SetBroadPhase(broad != 0);
            RaycastHit hit;
            std::array<RaycastHit, 4> hits;
            const int n = c.radius > 0.f
                              ? world.SphereCastNonAlloc(origin, c.radius, dir, hits, 10.f)
                              : int(world.Raycast(origin, dir, hit, 10.f));
            if (c.radius > 0.f && n > 0)
              hit = hits[0];
            answers[broad] = {float(n)};
            if (n > 0) {
              answers[broad].insert(answers[broad].end(),
                                    {hit.distance, hit.point.x, hit.point.y, hit.point.z,
                                     hit.normal.x, hit.normal.y, hit.normal.z});
            }
          }
          EXPECT_EQ(answers[1], answers[0]) << "radius " << c.radius << " gap " << c.gap << " axis "
                                            << axis << " sign " << sign << " far " << far;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvo::physics::test

// The sphere sweep's shortcut for motions along z answers exactly what its general test does:
// over tapes turned and scaled as the board places them, a picture's triangles, a mirrored slab
// and a slightly tilted one, for sweeps through the middle, past edges and corners by a hair
// either way, starting inside, and both ways along z.

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "WorldPieces.h"
#include "physics/ConvexPiece.h"

namespace kelvo::physics::test {
namespace {

using detail::ConvexPiece;
using detail::RayResult;

class SweepAlongZTest : public PhysicsFixture {
 protected:
  /// Sweeps from around every corner and edge midpoint of each piece's footprint (at the radius,
  /// a hair inside and outside it, and well inside) and from its centre.
  static void ExpectSameAnswers(const std::string& what, const std::vector<ConvexPiece>& pieces) {
    const float radii[] = {0.3f, 0.05f};
    const float hairs[] = {-1e-3f, -1e-5f, -1e-6f, 0.f, 1e-6f, 1e-5f, 1e-3f, -0.2f};
    int hits = 0, misses = 0;
    for (const ConvexPiece& p : pieces) {
      std::vector<Vector2> spots{{p.Centre().x, p.Centre().y}};
      const int ring = p.RingSize();
      for (int i = 0; i < ring; ++i) {
        const Vector3 a = p.Vertex(i), b = p.Vertex((i + 1) % ring);
        const Vector2 out = glm::normalize(Vector2(p.FacePlane(i).n));
        spots.push_back({a.x, a.y});
        for (const float r : radii) {
          for (const float hair : hairs) {
            const Vector2 mid = (Vector2(a) + Vector2(b)) * 0.5f;
            spots.push_back(mid + out * (r + hair));
            const Vector2 corner = glm::normalize(Vector2(a) - Vector2(p.Centre()));
            spots.push_back(Vector2(a) + corner * (r + hair));
          }
        }
      }
      for (const Vector2& s : spots) {
        for (const float r : radii) {
          for (const float dz : {1.f, -1.f}) {
            for (const float from : {10.f, 0.f}) {
              const Vector3 c(s.x, s.y, p.Centre().z - dz * from);
              const Vector3 dir(0.f, 0.f, dz);
              Vector3 fast(0.f), general(0.f);
              const RayResult x = detail::SphereSweep(c, r, dir, 20.f, p, fast);
              const RayResult y = detail::SphereSweepGeneral(c, r, dir, 20.f, p, general);
              ASSERT_EQ(x.hit, y.hit) << what << " from " << c.x << ", " << c.y << ", " << c.z;
              ASSERT_EQ(x.startsInside, y.startsInside) << what;
              (x.hit ? hits : misses)++;
              if (!x.hit)
                continue;
              EXPECT_EQ(x.distance, y.distance) << what << " from " << c.x << ", " << c.y;
              for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(x.normal[k], y.normal[k]) << what << " normal " << k;
                EXPECT_EQ(fast[k], general[k]) << what << " point " << k;
              }
            }
          }
        }
      }
    }
    // The spots straddle the surface: both answers must have come up.
    EXPECT_GT(hits, 0) << what;
    EXPECT_GT(misses, 0) << what;
  }
};

TEST_F(SweepAlongZTest, AnswersAsTheGeneralTestDoes) {
  struct Case {
    const char* what;
    Collider* collider;
  };
  const std::vector<Vector2> star{{2.f, 0.f},    {0.6f, 0.5f},  {-0.4f, 1.7f},
                                  {-0.7f, 0.1f}, {-1.6f, -1.f}, {0.3f, -0.6f}};
  Collider* tilted = Box("tilted", {1.f, 2.f, 0.3f}, {0.5f, 2.f, kSlab}, {0.01f, 0.f, 30.f});
  Collider* mirrored = Box("mirrored", {-2.f, 1.f, -0.2f}, {0.5f, 1.5f, kSlab}, {0.f, 0.f, 10.f});
  mirrored->transform().SetLocalScale({1.f, 1.f, -1.f});
  const Case cases[] = {
      {"level tape", Tape("level", 3, {0.f, 0.f}, 0.5f, 2.f)},
      {"turned tape", Tape("turned", 40, {3.f, -1.f}, 0.5f, 1.7f, 37.5f)},
      {"diagonal tape", Tape("diagonal", 700, {-3.f, 2.f}, 0.5f, 2.6f, 225.f)},
      {"square", Box("square", {5.f, 5.f, -1.f}, {1.f, 1.f, 0.25f}, {0.f, 0.f, 90.f})},
      {"picture", Prism("picture", star, {2.f, 6.f, -0.05f}, kSlab)},
      {"mirrored slab", mirrored},
      {"tilted slab", tilted},
  };
  for (const Case& c : cases)
    ExpectSameAnswers(c.what, WorldPieces(*c.collider));
}

}  // namespace
}  // namespace kelvo::physics::test

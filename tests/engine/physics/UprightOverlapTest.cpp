// The overlap test for two upright pieces answers exactly what the general test does: tapes laid
// along every side of a round picture, a star's triangles, a turned square, a mirrored slab and a
// mirrored picture, by a hair inside and outside the side's contact slop, with their depths
// overlapping, touching and just apart, both ways round.

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "PhysicsFixture.h"
#include "WorldPieces.h"
#include "physics/ConvexPiece.h"

namespace kelvo::physics::test {
namespace {

using detail::ConvexPiece;

class UprightOverlapTest : public PhysicsFixture {
 protected:
  /// A tape's slab across side `side` of `p`, its near face `gap` outside the side (inside when
  /// negative), shifted `along` the side from its middle, its depth from `p`'s top plus `dz`.
  static ConvexPiece TapeAcross(const ConvexPiece& p, int side, float gap, float along, float dz) {
    const int ring = p.RingSize();
    const Vector3 a = p.Vertex(side), b = p.Vertex((side + 1) % ring);
    const Vector2 out = glm::normalize(Vector2(p.FacePlane(side).n));
    const Vector2 tangent(-out.y, out.x);
    const Vector2 at = (Vector2(a) + Vector2(b)) * 0.5f + tangent * along + out * gap;
    const float turn = std::atan2(out.y, out.x) - 1.5707964f;
    const Matrix4 m =
        glm::rotate(glm::translate(Matrix4(1.f), Vector3(at, 0.f)), turn, Vector3(0.f, 0.f, 1.f));
    // Local +y points out of the side: the strip starts at the side and runs away from it.
    const Vector2 strip[4] = {{-0.25f, 0.f}, {0.25f, 0.f}, {0.25f, 1.5f}, {-0.25f, 1.5f}};
    const float top = std::max(p.Vertex(0).z, p.Vertex(ring).z);
    ConvexPiece tape;
    tape.Build(strip, 4, top + dz, top + dz + kSlab, m);
    return tape;
  }
};

TEST_F(UprightOverlapTest, AnswersAsTheGeneralTestDoes) {
  struct Case {
    const char* what;
    Collider* collider;
  };
  std::vector<Vector2> round;
  for (int i = 0; i < 16; ++i) {
    const float angle = float(i) * 0.39269908f;
    round.push_back({1.3f * std::cos(angle), 0.9f * std::sin(angle)});
  }
  const std::vector<Vector2> star{{2.f, 0.f},    {0.6f, 0.5f},  {-0.4f, 1.7f},
                                  {-0.7f, 0.1f}, {-1.6f, -1.f}, {0.3f, -0.6f}};
  Collider* mirrored = Box("mirrored", {-2.f, 1.f, -0.2f}, {1.5f, 1.5f, kSlab}, {0.f, 0.f, 10.f});
  mirrored->transform().SetLocalScale({1.f, 1.f, -1.f});
  Collider* flipped = Prism("flipped", round, {7.f, 2.f, 5.25f * kOrderStep}, -kSlab);
  const Case cases[] = {
      {"round picture", Prism("round", round, {3.f, 7.f, 0.25f * kOrderStep}, kSlab)},
      {"star picture", Prism("star", star, {-4.f, 12.f, 3.25f * kOrderStep}, kSlab)},
      {"turned square", Box("square", {5.f, -5.f, -1.f}, {1.f, 1.f, kSlab}, {0.f, 0.f, 33.f})},
      {"mirrored slab", mirrored},
      {"mirrored picture", flipped},
  };
  const float gaps[] = {-0.2f, -2e-5f, -1e-5f, -5e-6f, 0.f, 5e-6f, 1e-5f, 2e-5f, 1e-3f};
  const float depths[] = {-0.5f * kSlab, -kSlab - 2e-5f, -kSlab - 5e-6f, -1.05e-5f,
                          -1e-5f,        -0.95e-5f,      -5e-6f,         0.f};
  for (const Case& c : cases) {
    int overlaps = 0, apart = 0;
    for (const ConvexPiece& p : WorldPieces(*c.collider)) {
      ASSERT_TRUE(p.Upright()) << c.what;
      for (int side = 0; side < p.RingSize(); ++side) {
        for (const float gap : gaps) {
          for (const float along : {-0.3f, 0.f, 0.45f}) {
            for (const float dz : depths) {
              const ConvexPiece tape = TapeAcross(p, side, gap, along, dz);
              ASSERT_TRUE(tape.Upright());
              const bool general = detail::Overlap(p, tape);
              ASSERT_EQ(detail::OverlapUpright(p, tape), general)
                  << c.what << " side " << side << " gap " << gap << " along " << along << " depth "
                  << dz;
              ASSERT_EQ(detail::OverlapUpright(tape, p), detail::Overlap(tape, p))
                  << c.what << " side " << side << " gap " << gap << " depth " << dz;
              (general ? overlaps : apart)++;
            }
          }
        }
      }
    }
    // The placements straddle the contact slop: both answers must have come up.
    EXPECT_GT(overlaps, 0) << c.what;
    EXPECT_GT(apart, 0) << c.what;
  }
}

}  // namespace
}  // namespace kelvo::physics::test

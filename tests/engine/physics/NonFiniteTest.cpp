// Colliders at non-finite positions (a NaN or infinite centre from a damaged level) must not
// break the broad phase: queries still find the finite colliders and nothing reads out of range.

#include <limits>

#include "PhysicsFixture.h"

namespace kelvo::physics::test {
namespace {

TEST_F(PhysicsFixture, NonFiniteCollidersLeaveTheBroadPhaseSound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Enough colliders that the tree splits, with the odd ones at bad positions.
  for (int i = 0; i < 40; ++i) {
    Vector3 at(float(i) * 3.f, 0.f, 0.f);
    if (i % 4 == 1)
      at.x = nan;
    else if (i % 4 == 3)
      at.y = (i % 8 == 3) ? inf : -inf;
    Box("box" + std::to_string(i), at, Vector3(1.f));
  }
  for (int i = 0; i < 40; i += 2) {
    std::vector<Collider*> found;
    EXPECT_EQ(World().OverlapBox(Vector3(float(i) * 3.f, 0.f, 0.f), Vector3(0.4f),
                                 Quaternion{1, 0, 0, 0}, found),
              1)
        << "box" << i;
  }
}

}  // namespace
}  // namespace kelvo::physics::test

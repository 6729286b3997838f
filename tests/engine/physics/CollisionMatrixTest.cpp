// The default collision matrix, read and changed by layer names.

#include <gtest/gtest.h>

#include "kelvo/physics/CollisionMatrix.h"

namespace kelvo::physics::test {
namespace {

// One pair of layer names and the answer expected for it; the names double as the failure message.
struct MatrixCase {
  const char* a;
  const char* b;
  bool collide;
};

TEST(CollisionMatrixTest, DefaultByName) {
  const CollisionMatrix m = CollisionMatrix::Default();
  // Detector with Stickable is listed in both orders because the answer must not depend on which
  // name comes first. An unknown name has to answer false.
  const std::vector<MatrixCase> cases = {
      {"Detector", "Stickable", true},  {"Stickable", "Detector", true},
      {"Detector", "Detector", false},  {"Detector", "Default", false},
      {"Detector", "UI", false},        {"Falling", "Default", false},
      {"Falling", "Stickable", false},  {"Falling", "Falling", false},
      {"Stickable", "Stickable", true}, {"Default", "PointerDownCatcher", true},
      {"UI", "Stickable", true},        {"NoSuchLayer", "Default", false},
  };
  for (const MatrixCase& c : cases) {
    EXPECT_EQ(m.Collides(c.a, c.b), c.collide) << c.a << " / " << c.b;
  }
}

TEST(CollisionMatrixTest, SetByNameIsSymmetricAndIgnoresUnknownNames) {
  CollisionMatrix m = CollisionMatrix::Default();
  m.Set("Falling", "Default", true);
  // Read in the opposite order to the Set call, so one call must have written both directions.
  EXPECT_TRUE(m.Collides("Default", "Falling"));
  // Were an unknown name taken for Default, this would clear the pair read next.
  m.Set("NoSuchLayer", "Default", false);
  EXPECT_TRUE(m.Collides("Default", "Default"));
  EXPECT_EQ(m.MaskOf(Layers::kDetector), Layers::Bit(Layers::kStickable));
}

}  // namespace
}  // namespace kelvo::physics::test

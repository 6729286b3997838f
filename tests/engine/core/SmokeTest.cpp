/*
 * Builds an engine and checks that three frames count as three.
 */
#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"

TEST(Smoke, Steps) {
  kelvo::Engine e;
  e.RunFrames(3);
  EXPECT_EQ(e.Time().FrameCount(), 3);
}

// Generated levels pass the check, come out the same for the same seed, and a demand no
// candidate meets is reported rather than written.

#include <gtest/gtest.h>

#include "game/authoring/LevelGenerator.h"
#include "game/authoring/LevelSession.h"

namespace Pellora::Authoring {
namespace {

TEST(LevelGeneratorTest, SameSeedSameLevelThatPassesTheCheck) {
  LevelSession session;
  LevelGenerator::Options o;
  o.tapes = 13;  // rounded up to 15
  o.seed = 3;
  o.indices = {0, 12};
  const LevelGenerator::Result a = LevelGenerator::Generate(session, o);
  ASSERT_TRUE(a.ok) << a.report;
  ASSERT_EQ(a.level["children"].size(), 16u);  // the stage and 15 tapes
  EXPECT_EQ(a.level["children"][1]["prefab"], "Prefabs/Tape");
  const LevelGenerator::Result b = LevelGenerator::Generate(session, o);
  EXPECT_EQ(a.level, b.level);
  o.seed = 4;
  EXPECT_NE(LevelGenerator::Generate(session, o).level, a.level);
}

TEST(LevelGeneratorTest, ADemandNoCandidateMeetsFails) {
  LevelSession session;
  LevelGenerator::Options o;
  o.tapes = 9;
  o.tries = 3;
  o.maxGreedyWinRate = 0.0;
  const LevelGenerator::Result r = LevelGenerator::Generate(session, o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.tries, 3);
  EXPECT_NE(r.report.find("too easy for a greedy player"), std::string::npos) << r.report;
}

}  // namespace
}  // namespace Pellora::Authoring

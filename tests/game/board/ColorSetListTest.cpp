/*
 * Tests ColorSetList loaded as an asset, both the shipped list and a small one written here:
 * distinct names, exact lookup, colour parsing, one shared instance per asset and seeded random
 * picks.
 */
#include "game/board/ColorSetList.h"

#include <set>
#include "game/GameFixture.h"
#include "kelvo/core/Random.h"

#include "kelvo/resources/Resources.h"

namespace Pellora {
namespace {

class ColorSetListTest : public testing::GameFixture {};

TEST_F(ColorSetListTest, ShippedListHasTenDistinctSetsWithDarkerRolls) {
  StartEngine(/*shippedAssets=*/true);
  auto list = kelvo::Resources::Load<ColorSetList>("ColorSetList");
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->All().size(), 10u);
  const auto names = list->GetNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const ColorSet& c : list->All()) {
    // The channel sum stands in for brightness; alpha is left out.
    const float face = c.TapeColor().r + c.TapeColor().g + c.TapeColor().b;
    const float roll = c.RollColor().r + c.RollColor().g + c.RollColor().b;
    EXPECT_LT(roll, face) << c.Name();
  }
  // One list for every user: identity is what boxes and rolls compare.
  EXPECT_EQ(list->Get("Orange"),
            kelvo::Resources::Load<ColorSetList>("ColorSetList")->Get("Orange"));
}

TEST_F(ColorSetListTest, LookupIsExactAndRandomFollowsTheSeed) {
  WriteAsset("Colors.asset.json", R"({"type":"ColorSetList","fields":{"_colorSets":[
      {"_name":"Red","_tapeColor":"#FF0000","_rollColor":"#800000"},
      {"_name":"Blue","_tapeColor":[0,0,1,1],"_rollColor":[0,0,0.5]}]}})");
  StartEngine();
  auto list = kelvo::Resources::Load<ColorSetList>("Colors");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->Get("Red"), nullptr);
  // Hex 80 is 128, so the channel is 128/255 and not 0.5; alpha, absent from the string, becomes
  // 1.
  EXPECT_EQ(list->Get("Red")->RollColor(), (kelvo::Color{128 / 255.f, 0, 0, 1}));
  EXPECT_EQ(list->Get("red"), nullptr);
  // A leading part of a name must not match either.
  EXPECT_EQ(list->Get("Re"), nullptr);
  EXPECT_EQ(list->GetNames(), (std::vector<std::string>{"Red", "Blue"}));

  std::vector<const ColorSet*> first, second;
  kelvo::Random::InitState(5);
  for (int i = 0; i < 8; ++i)
    first.push_back(list->GetRandom());
  // Seeding again restarts the sequence; without it the second eight picks would carry on from the
  // first.
  kelvo::Random::InitState(5);
  for (int i = 0; i < 8; ++i)
    second.push_back(list->GetRandom());
  EXPECT_EQ(first, second);
  // An empty list has nothing to pick, so callers must be ready for null.
  EXPECT_EQ(ColorSetList{}.GetRandom(), nullptr);
}

}  // namespace
}  // namespace Pellora

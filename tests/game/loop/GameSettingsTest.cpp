/*
 * Checks how the static GameSettings accessors behave when the asset is complete, partial or
 * missing. The asset is loaded lazily by the first property read, so a test that writes JSON does
 * so before StartEngine, and a log capture is opened before the first accessor call to catch what
 * the load reports. The outcome is then cached, which is why repeated reads must add no messages.
 */
#include "game/loop/GameSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Resources.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

class GameSettingsTest : public testing::GameFixture {};

TEST_F(GameSettingsTest, FirstReadOfAnyPropertyLoadsTheAsset) {
  WriteAsset("GameSettings.asset.json",
             R"({"type":"GameSettings","fields":{"interstitialUnlockLevel":9,
                 "extraContainerUnlockLevel":7,"overlapLayerMask":["Stickable","Detector"]}})");
  StartEngine();
  EXPECT_EQ(GameSettings::InterstitialUnlockLevel(), 9);
  EXPECT_EQ(GameSettings::ExtraContainerUnlockLevel(), 7);
  // The asset lists layers by name; the two names must resolve to bits 6 and 7, giving 64 | 128 =
  // 192.
  EXPECT_EQ(GameSettings::OverlapLayerMask().value, (1u << 6) | (1u << 7));
}

// The shipped asset loads (no fallback to the built-in values, which equal most shipped ones)
// and the accessors give the asset's own numbers.
TEST_F(GameSettingsTest, ShippedAssetLoadsAndTheAccessorsReadIt) {
  StartEngine(/*shippedAssets=*/true);
  testing_support::LogCapture errors(kelvo::LogLevel::Error);
  EXPECT_EQ(GameSettings::TapeContainerCount(), 3);
  // The built-in container count is 3 as well, so the value above cannot show that the asset was
  // read; the empty log and IsLoaded do.
  EXPECT_TRUE(errors.Lines().empty());
  EXPECT_TRUE(kelvo::Resources::IsLoaded<GameSettings>("GameSettings"));
  // The file is parsed a second time, independently of the loader, so the expectations follow
  // edits to the shipped numbers. A field missing from it makes at() throw, which fails the test.
  const nlohmann::json fields = nlohmann::json::parse(
      std::ifstream(std::string(KELVO_DEFAULT_ASSETS_DIR) + "/GameSettings.asset.json"))["fields"];
  EXPECT_EQ(GameSettings::TapeContainerCount(), fields.at("tapeContainerCount").get<int>());
  EXPECT_EQ(GameSettings::TemporaryTapeContainerCapacity(),
            fields.at("temporaryTapeContainerCapacity").get<int>());
  EXPECT_EQ(GameSettings::ExtraContainerUnlockLevel(),
            fields.at("extraContainerUnlockLevel").get<int>());
  EXPECT_EQ(GameSettings::InterstitialUnlockLevel(),
            fields.at("interstitialUnlockLevel").get<int>());
  EXPECT_EQ(GameSettings::HintSeconds(), fields.at("hintSeconds").get<float>());
  EXPECT_EQ(GameSettings::Randomize(), fields.at("randomize").get<bool>());
  EXPECT_TRUE(GameSettings::OverlapLayerMask().Contains(6));
}

TEST_F(GameSettingsTest, MissingAssetLogsAndUsesBuiltInValues) {
  StartEngine();
  testing_support::LogCapture errors(kelvo::LogLevel::Error);
  EXPECT_EQ(GameSettings::TapeContainerCount(), 3);
  EXPECT_EQ(GameSettings::HintSeconds(), 6.f);
  // Two accessors have run by now, yet the missing asset is reported once, by the first of them.
  EXPECT_EQ(errors.Count(kelvo::LogLevel::Error), 1);
  const int after = errors.Count(kelvo::LogLevel::Error);
  (void)GameSettings::MinColors();  // the fallback is cached: no second report
  EXPECT_EQ(errors.Count(kelvo::LogLevel::Error), after);
}

TEST_F(GameSettingsTest, EachFieldTheAssetLeavesOutIsWarnedAboutOnce) {
  // Only hintSeconds is left out here. A field newly added to GameSettings belongs in this list
  // too, or its own warning would break the exact comparison below.
  WriteAsset("GameSettings.asset.json",
             R"({"type":"GameSettings","fields":{"recordMode":false,"hideUI":false,
                 "hideAd":false,"startAnimation":true,"levelCompleteDelay":0.5,
                 "_levelCompleteDuration":2,"levelFailedDuration":2,"defaultPeeledRatio":0.1,
                 "randomize":true,"minColors":3,"maxColors":5,"tapeContainerCount":3,
                 "temporaryTapeContainerCapacity":5,"extraContainerUnlockLevel":4,
                 "interstitialUnlockLevel":3,"overlapLayerMask":["Stickable"]}})");
  StartEngine();
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  EXPECT_EQ(GameSettings::HintSeconds(), 6.f);  // the built-in value
  (void)GameSettings::MinColors();
  (void)GameSettings::HintSeconds();
  // Comparing the whole list covers both sides: hintSeconds is read twice but named once, and no
  // other field is reported.
  EXPECT_EQ(
      warnings.Messages(kelvo::LogLevel::Warning),
      std::vector<std::string>{"GameSettings: GameSettings has no field \"hintSeconds\"; using its "
                               "built-in value"});
}

TEST_F(GameSettingsTest, TheShippedAssetLeavesNothingOut) {
  StartEngine(/*shippedAssets=*/true);
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  (void)GameSettings::HintSeconds();
  EXPECT_EQ(warnings.Count(kelvo::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace Pellora

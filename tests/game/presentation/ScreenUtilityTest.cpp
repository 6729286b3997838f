/*
 * Checks on three screen sizes that a canvas scaler is set to match 0, the width alone, when the
 * screen is narrower than 9:16, and otherwise keeps its authored value.
 */
#include "game/presentation/ScreenUtility.h"

#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/ui/CanvasScaler.h"

namespace Pellora {
namespace {

struct ScreenCase {
  const char* name;
  int width;
  int height;
  float expectedMatch;  // authored 0.7
};

class ScreenUtilityTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenUtilityTest, MatchesTheWidthOnlyOnScreensNarrowerThanNineBySixteen) {
  // AdjustCanvasScaler takes only the scaler, so the screen size has to be in the configuration
  // before the engine is built.
  kelvo::EngineConfig config;
  config.screenWidth = GetParam().width;
  config.screenHeight = GetParam().height;
  kelvo::Engine engine(config);
  auto* scaler = kelvo::GameObject::Create("Canvas")->AddComponent<kelvo::ui::CanvasScaler>();
  scaler->SetMatchWidthOrHeight(0.7f);

  ScreenUtility::AdjustCanvasScaler(scaler);
  EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), GetParam().expectedMatch);
  ScreenUtility::AdjustCanvasScaler(nullptr);  // no scaler: nothing to do
}

// The limit is 0.5625: 1080/2400 is 0.45 and falls below it, 1080/1920 equals it and keeps 0.7,
// and 1536/2048 is 0.75.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenUtilityTest,
                         ::testing::Values(ScreenCase{"Tall1080x2400", 1080, 2400, 0.f},
                                           ScreenCase{"Exactly9by16", 1080, 1920, 0.7f},
                                           ScreenCase{"Wider1536x2048", 1536, 2048, 0.7f}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace Pellora

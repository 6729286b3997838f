#include <gtest/gtest.h>

#include <string>

#include <SDL.h>
#include "kelvo/core/Engine.h"

#include <vector>

#include "kelvo/core/Application.h"
#include "kelvo/platform/SdlPlatform.h"

namespace kelvo::test {
namespace {

// The window shows the 1080 × 1920 target scaled into its 540 × 960 points (or letterboxed into
// other shapes); pointer positions come back in target pixels with the origin at the bottom-left.
struct MapCase {
  int windowW, windowH;
  float x, y;  // window points, y down
  Vector2 target;
};

class WindowMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(WindowMapping, WindowPointsBecomeTargetPixels) {
  const MapCase& p = GetParam();
  EngineConfig config;
  config.headless = false;
  config.workerThreads = 1;
  Engine engine(config);
  platform::WindowOptions options;
  options.width = p.windowW;
  options.height = p.windowH;
  options.vsync = false;
  platform::SdlPlatform window(engine, options);
  if (!window.IsOpen())
    GTEST_SKIP() << "no SDL video driver";
  const Vector2 t = window.WindowToTarget(p.x, p.y);
  EXPECT_NEAR(t.x, p.target.x, 0.5f);
  EXPECT_NEAR(t.y, p.target.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowMapping,
    ::testing::Values(MapCase{540, 960, 0, 0, {0, 1920}}, MapCase{540, 960, 540, 960, {1080, 0}},
                      MapCase{540, 960, 135, 720, {270, 480}},
                      // Twice as wide as the frame: 270 points of black bars on each side.
                      MapCase{1080, 960, 270, 0, {0, 1920}},
                      MapCase{1080, 960, 540, 480, {540, 960}}),
    [](const ::testing::TestParamInfo<MapCase>& caseInfo) {
      const MapCase& c = caseInfo.param;
      return std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + "_at_" +
             std::to_string(static_cast<int>(c.x)) + "_" + std::to_string(static_cast<int>(c.y));
    });

}  // namespace
}  // namespace kelvo::test

namespace kelvo::test {
namespace {

TEST(SdlPlatformRecording, EveryDeliveredEventReachesTheListenerInScreenPixels) {
  EngineConfig config;
  config.headless = false;
  config.workerThreads = 1;
  Engine engine(config);
  std::vector<std::string> seen;
  platform::WindowOptions options;
  options.vsync = false;
  options.onEvent = [&](const platform::ScriptedEvent& e) {
    seen.push_back(platform::InputScript::Format(e));
  };
  platform::SdlPlatform window(engine, options);
  if (!window.IsOpen())
    GTEST_SKIP() << "no SDL video driver";
  // A lowered render target: the recording keeps the screen's pixels all the same.
  Screen::SetResolution(540, 960);
  engine.Step(1.f / 60.f);
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 135;
  down.button.y = 720;
  SDL_PushEvent(&down);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  engine.Step(1.f / 60.f);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"at frame 2: down 270 480", "at frame 2: key down escape",
                                      "at frame 2: key down back"}));
}

}  // namespace
}  // namespace kelvo::test

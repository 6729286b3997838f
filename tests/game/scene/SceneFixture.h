#pragma once
// The whole main scene headless over the shipped assets and a temporary data folder: the engine,
// errors logged while it runs, and helpers to tap through the real dispatch and to save frames.
// PELLORA_SCENE_SCREENSHOT=DIR makes SaveShot write PNGs there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/platform/PointerEvent.h"
#include "kelvo/ui/Graphic.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/UISystem.h"
#include "support/LogCapture.h"
#include "support/StandIns.h"
#include "support/TestTempDir.h"

namespace Pellora::testing {

using kelvo::Vector3;

// A headless engine over the shipped assets and a temporary data folder, screen size by case.
class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() {
    root_ = testing_support::TestTempDir("pellora-scene-test-");
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    RegisterGameTypes();
  }
  ~SceneFixture() override {
    engine_.reset();
    std::filesystem::remove_all(root_);
  }

  kelvo::EngineConfig Config(int width = 1080, int height = 1920) const {
    kelvo::EngineConfig c;
    c.seed = 7;
    c.assetsDir = KELVO_DEFAULT_ASSETS_DIR;
    c.dataDir = (root_ / "data").string();
    c.screenWidth = width;
    c.screenHeight = height;
    return c;
  }
  kelvo::Engine& Start(const kelvo::EngineConfig& config) {
    engine_ = std::make_unique<kelvo::Engine>(config);
    testing_support::InstallStandIns(*engine_);
    return *engine_;
  }

  std::filesystem::path root_;
  std::unique_ptr<kelvo::Engine> engine_;
  /// The errors and exceptions logged while the test runs.
  testing_support::LogCapture errors_{kelvo::LogLevel::Error};
};

namespace play {

// A finger tap at a screen point through the engine's UI dispatch: down, then up a frame later.
inline void Tap(kelvo::Engine& engine, kelvo::Vector2 point) {
  kelvo::ui::UISystem* ui = kelvo::ui::UISystem::Current();
  ASSERT_NE(ui, nullptr);
  ui->SubmitPointerEvent({kelvo::platform::PointerAction::Down, 0, 0, point});
  engine.Step(1.f / 60.f);
  ui->SubmitPointerEvent({kelvo::platform::PointerAction::Up, 0, 0, point});
  engine.Step(1.f / 60.f);
}

}  // namespace play

// Screen centre of a rectangle on an overlay canvas (its world coordinates are pixels).
inline kelvo::Vector2 CentreOf(const kelvo::ui::Graphic& graphic) {
  Vector3 corners[4];
  graphic.GetRectTransform()->GetWorldCorners(corners);
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

inline void SaveShot(kelvo::platform::HeadlessPlatform& headless, kelvo::Engine& engine,
                     const char* name) {
  const char* dir = std::getenv("PELLORA_SCENE_SCREENSHOT");
  if (!dir)
    return;
  headless.CaptureFrame(engine.Time().FrameCount() + 1);
  engine.Step(1.f / 60.f);
  EXPECT_TRUE(headless.SaveScreenshot((std::filesystem::path(dir) / name).string()));
}

}  // namespace Pellora::testing

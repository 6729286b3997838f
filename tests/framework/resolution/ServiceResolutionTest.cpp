/*
 * Drives the service's choice of resolution and checks it from outside: the screen size, the
 * current pipeline's shadow and MSAA settings, the log, the saved record and the frame rate kept
 * by the in-level check. A stored record has to be in place before Start(), and a log capture has
 * to exist before the call whose line it should catch. The level test passes time with Frames(),
 * which runs at 60 fps unless given a step.
 */
#include <gtest/gtest.h>

#include "framework/system/ServiceFixture.h"
#include "kelvo/core/Application.h"
#include "kelvo/render/Renderer.h"

namespace Orvik::HyperCasual::test {
namespace {

using kelvo::LogLevel;

class ServiceResolutionTest : public ServiceFixture {};

TEST_F(ServiceResolutionTest, AppliesThePointToTheScreenAndTier) {
  LogCapture log;
  Start();
  EXPECT_EQ(kelvo::Screen::Width(), 676);
  EXPECT_EQ(kelvo::Screen::Height(), 1500);
  // The scale is 250 / 400 = 0.625. 2400 × 0.625 is exactly 1500, while 1080 × 0.625 = 675 comes
  // out as 676, a multiple of four.
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "SetReso: 676x1500 physicalDpi=400 settingDpi=250 1080x2400 scale=0.625 "
                           "shadow=2048 msaa=1 index=1 cascadeS=False"));
  kelvo::render::RenderPipelineAsset* tier = kelvo::render::Renderer::CurrentPipeline();
  EXPECT_EQ(tier->MainLightShadowmapResolution(), 2048);
  EXPECT_EQ(tier->ShadowCascadeCount(), 1);
  EXPECT_EQ(tier->ShadowDistance(), 64.f);
  EXPECT_EQ(tier->RenderScale(), 1.f);

  struct Case {
    float dpi;
    int msaa;
    bool cascade;
    int width, height, shadowmap, msaaApplied, cascades;
    float returned;
  };
  // Row one asks for 150 dpi, which would give 1080 × 150 / 400 = 405 pixels; the width is held at
  // 480, so the density returned is about 177.8. Row two asks for more than the physical 400 and
  // gets the full screen. Row three's sample count of 3 is applied as 1.
  const Case cases[] = {
      {150.f, 2, false, 480, 1068, 2048, 2, 1, 400.f * (480.f / 1080.f)},
      {500.f, 4, true, 1080, 2400, 4096, 4, 2, 400.f},
      {250.f, 3, false, 676, 1500, 2048, 1, 1, 250.f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Service().ApplyResolution(c.dpi, c.msaa, c.cascade), c.returned) << c.dpi;
    EXPECT_EQ(kelvo::Screen::Width(), c.width) << c.dpi;
    EXPECT_EQ(kelvo::Screen::Height(), c.height) << c.dpi;
    // Fetched again after each call, so the checks read whichever asset is current now.
    tier = kelvo::render::Renderer::CurrentPipeline();
    EXPECT_EQ(tier->MainLightShadowmapResolution(), c.shadowmap) << c.dpi;
    EXPECT_EQ(tier->MsaaSampleCount(), c.msaaApplied) << c.dpi;
    EXPECT_EQ(tier->ShadowCascadeCount(), c.cascades) << c.dpi;
  }
}

TEST_F(ServiceResolutionTest, StoresTheEffectiveDensityAtStartUp) {
  // The stored 150 is below what the 480-pixel minimum width allows, so the service and the saved
  // record must both end up with about 177.8.
  Store(R"({"testGroupAssigned":true,"urpDpi":150})");
  Start();
  EXPECT_FLOAT_EQ(Service().ScreenDpi(), 400.f * (480.f / 1080.f));
  EXPECT_FLOAT_EQ(SaveData::FromJson(Stored())->urpDpi, 400.f * (480.f / 1080.f));
}

TEST_F(ServiceResolutionTest, ExactlyOneDownOnlyCheckPerLevelAtEightSeconds) {
  Start();
  Service().OnLevelStart(0, 1, false, false);
  // 7.9 s of 60 fps: no check yet (the learning state of the new record is untouched).
  Frames(474);
  EXPECT_EQ(Service().GetSaveData()->prevFps, 0.f);
  Frames(12);  // crosses 8 s
  const float measured = Service().GetSaveData()->prevFps;
  EXPECT_NEAR(measured, 60.f, 0.01f);
  EXPECT_LE(Service().ScreenDpi(), 250.f);  // down or stay, never up
  // Much slower frames for the rest of the level: a second check would record them.
  Frames(60, 1.f / 20.f);
  EXPECT_EQ(Service().GetSaveData()->prevFps, measured);

  // The level start after a long level runs the full check with the level's average.
  const double avgMs = Service().LevelTime() * 1000.0 / Service().LevelFrames();
  Service().OnLevelStart(0, 2, false, false);
  EXPECT_FLOAT_EQ(Service().GetSaveData()->prevFps, static_cast<float>(1000.0 / avgMs));

  // A level shorter than the threshold: no check at its end.
  Frames(60);
  const float before = Service().GetSaveData()->prevFps;
  Service().OnLevelStart(0, 3, false, false);
  EXPECT_EQ(Service().GetSaveData()->prevFps, before);
}

TEST_F(ServiceResolutionTest, AChangeIsLoggedAppliedAndSaved) {
  Start();
  LogCapture log;
  Service().TryApplyResolution(250.f / 1.1f, 1, false, 31.234f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "TryApplyResolution: fps=31.23 dpi: 250 -> "));
  EXPECT_TRUE(log.Contains(LogLevel::Info, " aa: 1 -> 1 shadow: False -> False"));
  EXPECT_FLOAT_EQ(SaveData::FromJson(Stored())->urpDpi, 250.f / 1.1f);
  // Emptied so that the negative check below sees only the second call.
  log.Clear();
  Service().TryApplyResolution(Service().ScreenDpi(), 1, false, 60.f);  // the applied point
  EXPECT_FALSE(log.Contains(LogLevel::Info, "TryApplyResolution"));
}

TEST_F(ServiceResolutionTest, ShadowDistanceOverride) {
  Start();
  Service().SetShadowDistanceOverride(12.f);
  EXPECT_EQ(kelvo::render::Renderer::CurrentPipeline()->ShadowDistance(), 12.f);
  Service().ClearShadowDistanceOverride();
  EXPECT_EQ(kelvo::render::Renderer::CurrentPipeline()->ShadowDistance(), 64.f);
}

}  // namespace
}  // namespace Orvik::HyperCasual::test

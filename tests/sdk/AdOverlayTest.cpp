#include "sdk/ads/AdOverlay.h"

#include <gtest/gtest.h>

#include "sdk/UiTapFixture.h"
#include "sdk/ads/AdMediationSim.h"

namespace {

using Orvik::HyperCasual::AdEvent;
using Orvik::HyperCasual::AdEventArgs;
using Orvik::HyperCasual::AdFormat;

/// The ad stand-in as the window runs it (the player closes the ad), over the game's button.
class AdOverlayTapTest : public sdk_test::UiTapFixture {
 protected:
  AdOverlayTapTest() : sim(Ads(), 1, false) {}

  static sdk::SdkConfig::Ads Ads() {
    sdk::SdkConfig::Ads a;
    a.initDelay = 0.1f;
    a.loadLatency = 0.1f;
    a.loadFailRate = 0.f;
    a.adDuration = 1.f;
    return a;
  }

  void SetUp() override {
    UiTapFixture::SetUp();
    tick = [this](float dt) { sim.Tick(dt); };
    sim.Subscribe(AdFormat::Interstitial, AdEvent::Clicked,
                  [this](const AdEventArgs&) { ++adClicks; });
    sim.Subscribe(AdFormat::Interstitial, AdEvent::Hidden,
                  [this](const AdEventArgs&) { ++hidden; });
    sim.Initialize();
    Run(0.2f);
    sim.LoadInterstitial("i");
    Run(0.2f);
    ASSERT_TRUE(sim.IsInterstitialReady("i"));
  }

  sdk::AdMediationSim sim;
  int adClicks = 0;
  int hidden = 0;
};

TEST_F(AdOverlayTapTest, TheFullScreenAdTakesEveryTapUntilItIsClosed) {
  Tap(kCentre);
  ASSERT_EQ(gameClicks, 1) << "the game button is reachable without an ad";
  sim.ShowInterstitial("i", "p");
  Frame();
  ASSERT_NE(sim.View(), nullptr);
  ASSERT_TRUE(sim.View()->FullScreenShown());
  for (int i = 0; i < 3; ++i)
    Tap(kCentre);
  EXPECT_EQ(gameClicks, 1);
  EXPECT_EQ(adClicks, 3);  // every tap on the page is the ad's
  // Past its countdown the close button appears; tapping it ends the ad.
  Run(1.2f);
  ASSERT_TRUE(sim.Showing().has_value());
  Tap(CentreOf(*sim.View(), "FullScreenAd/Close"));
  EXPECT_FALSE(sim.Showing().has_value());
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(gameClicks, 1);  // the close tap went to the ad only
  Frame();
  EXPECT_FALSE(sim.View()->FullScreenShown());
  Tap(kCentre);
  EXPECT_EQ(gameClicks, 2);
  EXPECT_EQ(adClicks, 3);
}

}  // namespace

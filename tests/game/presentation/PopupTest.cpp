/*
 * Plays the pause and reward popups through opening, button taps and closing, in frames of 1/64 s,
 * so that animation values can be checked at exact step counts. Opening stops the time scale and
 * blocks input until the panel has grown; closing shrinks the panel, then restores the clock,
 * hides the popup and calls back once. Most tests use the wired scene of PopupFixture, whose first
 * frame has already initialised both popups; the last one runs a popup without those services.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "framework/hypercasual/SystemService.h"
#include "game/GameFixture.h"
#include "game/presentation/PopupFixture.h"
#include "kelvo/tween/Ease.h"

namespace Pellora {
namespace {

using kelvo::Vector2;

// Offsets from the screen's centre that repeat the button positions given in PopupFixture::SetUp,
// so both places have to change together. Retry and Reward share the centre because they sit on
// different popups.
const Vector2 kCloseAt{-220.f, 0.f};
const Vector2 kRetryAt{0.f, 0.f};
const Vector2 kSeAt{220.f, 0.f};
const Vector2 kRewardAt{0.f, 0.f};

class PopupTest : public testing::PopupFixture {};

TEST_F(PopupTest, InitialiseReadsTheDimmingColourAndHidesBothPopups) {
  for (Popup* popup : std::vector<Popup*>{pause, reward}) {
    EXPECT_FALSE(popup->Opening());
    EXPECT_FLOAT_EQ(popup->BlockerColor().a, kDim);
  }
  EXPECT_FALSE(InputBlocked());
}

TEST_F(PopupTest, PauseOpensOnTheUnscaledClockWithInputBlockedForItsAnimation) {
  int calls = 0;
  pause->Open([&] { ++calls; });
  EXPECT_TRUE(pause->Opening());
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 0.f);
  EXPECT_FLOAT_EQ(DimAlpha(*pause), 0.f);  // the first frame shows nothing yet
  EXPECT_FLOAT_EQ(PanelScale(*pause), 0.f);
  EXPECT_TRUE(InputBlocked());
  Frames(1, kStep);
  EXPECT_TRUE(SePlaying("popup_open"));

  Frames(5, kStep);  // 6 steps: the linear fade is at 6/64 of its 0.2 s
  // Six steps are 0.09375 s, about 0.469 of the fade, so the alpha is near 0.281 of the authored
  // 0.6.
  EXPECT_NEAR(DimAlpha(*pause), kDim * (6.f / 64.f) / 0.2f, 1e-4f);
  Frames(7, kStep);  // 13 steps: the fade is done, the panel overshoots (out-back)
  EXPECT_NEAR(DimAlpha(*pause), kDim, 1e-5f);
  EXPECT_NEAR(PanelScale(*pause),
              kelvo::tween::Evaluate(kelvo::tween::Ease::OutBack, (13.f / 64.f) / 0.3f), 1e-4f);
  EXPECT_GT(PanelScale(*pause), 1.f);
  // Click itself runs two frames, which is how 13 steps become 19 after the next four.
  Click(kCloseAt);   // taps during the animation reach no button
  Frames(4, kStep);  // 19 steps: 0.297 s
  EXPECT_TRUE(InputBlocked());
  EXPECT_TRUE(pause->Opening());
  Frames(1, kStep);  // 20 steps: 0.3125 s
  EXPECT_FLOAT_EQ(PanelScale(*pause), 1.f);
  EXPECT_FALSE(InputBlocked());
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 0.f);
  // The callback belongs to the close, so a finished opening must not have called it.
  EXPECT_EQ(calls, 0);
}

TEST_F(PopupTest, APopupOpenedByATapShowsItsStartOnThatFrame) {
  // A button outside the popups opening the pause popup, as the game's pause button does.
  kelvo::GameObject* g = kelvo::GameObject::Create("PauseButton", canvas);
  auto* rect = kelvo::ui::RectTransform::AddTo(*g);
  rect->SetAnchoredPosition({0.f, -600.f});
  rect->SetSizeDelta({150.f, 120.f});
  g->AddComponent<kelvo::ui::Image>();
  g->AddComponent<kelvo::ui::Button>()->OnClick().AddListener([this] { pause->Open({}); });

  Click({0.f, -600.f});  // the click, and so the opening, comes in the second frame's dispatch
  ASSERT_TRUE(pause->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(DimAlpha(*pause), 0.f);  // the frame drawn after the tap
  EXPECT_FLOAT_EQ(PanelScale(*pause), 0.f);
  Frames(1, kStep);
  EXPECT_NEAR(DimAlpha(*pause), kDim * (1.f / 64.f) / 0.2f, 1e-4f);
  EXPECT_GT(PanelScale(*pause), 0.f);
}

TEST_F(PopupTest, PauseCloseButtonScalesOutUnscaledWhileTheDimmingStandsStill) {
  int calls = 0;
  pause->Open([&] { ++calls; });
  // Run rounds up to whole frames: 0.3 s is 19.2 steps, so 20 run and the opening animation is
  // over. A tap made earlier would be blocked.
  Run(0.3f);
  StopAllSe();
  Click(kCloseAt);  // the click lands on the second frame
  EXPECT_TRUE(SePlaying("click"));
  EXPECT_TRUE(InputBlocked());
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 0.f);
  EXPECT_FLOAT_EQ(PanelScale(*pause), 1.f);  // the frame of the tap shows the start
  Frames(1, kStep);
  // One step is 0.078 of the 0.2 s close, and its square is about 0.006, so the panel is still
  // near 0.994.
  EXPECT_NEAR(PanelScale(*pause),
              1.f - kelvo::tween::Evaluate(kelvo::tween::Ease::InQuad, kStep / 0.2f), 1e-5f);
  Frames(11, kStep);  // 12 steps: 0.1875 s
  EXPECT_TRUE(pause->Opening());
  EXPECT_FLOAT_EQ(DimAlpha(*pause), kDim);  // scaled fade at time scale 0
  EXPECT_EQ(calls, 0);
  Frames(1, kStep);  // 0.203 s
  EXPECT_FALSE(pause->Opening());
  EXPECT_FLOAT_EQ(PanelScale(*pause), 0.f);
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 1.f);
  EXPECT_FALSE(InputBlocked());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(pause->Retry());
  EXPECT_FALSE(game->RetryRequested());
  // Half a second more would reveal a second callback or a level finished by mistake.
  Run(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(game->FinishedLevelCount(), 0);
}

TEST_F(PopupTest, SoundButtonFlipsThePlayDataAndTheOffMark) {
  const bool before = game->SeEnabled();
  pause->Open(nullptr);
  Run(0.3f);
  EXPECT_EQ(pause->seOffImage->Enabled(), !before);
  for (int flip = 1; flip <= 2; ++flip) {
    SCOPED_TRACE(flip);
    StopAllSe();
    Click(kSeAt);
    // The first tap inverts the setting and the second brings it back, so the test ends with the
    // value it began with.
    const bool now = flip % 2 ? !before : before;
    EXPECT_EQ(game->SeEnabled(), now);
    EXPECT_EQ(pause->seOffImage->Enabled(), !now);
    EXPECT_EQ(PlayData::Load(1).seEnabled, now);  // saved when it changed
  }
  Click(kCloseAt);
  Run(0.2f);
  EXPECT_FALSE(pause->Opening());
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 1.f);
  EXPECT_EQ(game->SeEnabled(), before);
  EXPECT_FALSE(pause->Retry());
  EXPECT_FALSE(game->RetryRequested());
}

TEST_F(PopupTest, RetryReachesTheGameLoopOnlyAfterTheCloseWithTheClockRunning) {
  pause->Open(nullptr);
  Run(0.3f);
  Click(kRetryAt);
  EXPECT_TRUE(pause->Retry());
  EXPECT_TRUE(SePlaying("click"));
  // Holds the time scale of the first frame on which the retry is visible; it stays empty if the
  // retry never arrives within 40 frames, which is 0.625 s against a close of 0.2 s.
  std::optional<float> scaleWhenRetried;
  for (int i = 0; i < 40 && !scaleWhenRetried; ++i) {
    EXPECT_FALSE(game->RetryRequested());
    Frames(1, kStep);
    // Either sign counts, because the loop may act on the request within the frame that makes it,
    // leaving only the finished level to see.
    if (game->RetryRequested() || game->FinishedLevelCount() > 0)
      scaleWhenRetried = kelvo::Time::TimeScale();
    else
      EXPECT_TRUE(pause->Opening());
  }
  ASSERT_TRUE(scaleWhenRetried.has_value());
  EXPECT_FLOAT_EQ(*scaleWhenRetried, 1.f);
  EXPECT_FALSE(pause->Opening());
  Run(0.1f);
  EXPECT_EQ(game->FinishedLevelCount(), 1);  // the loop finished the level as a retry
}

TEST_F(PopupTest, RewardTextsFollowTheMode) {
  struct Case {
    RewardPopup::Mode mode;
    const char* header;
    const char* body;
  };
  // The order matters: the unknown mode 7 sets no texts of its own, so it shows those left by the
  // Failed case before it.
  const std::vector<Case> cases = {
      {RewardPopup::Mode::Unlock, "Unlock", "Unlock a box."},
      {RewardPopup::Mode::Failed, "Almost there!", "Add 1 box and continue!"},
      {static_cast<RewardPopup::Mode>(7), "Almost there!", "Add 1 box and continue!"},  // kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    reward->Open(c.mode, nullptr);
    EXPECT_EQ(reward->headerText->GetText(), c.header);
    EXPECT_EQ(reward->bodyText->GetText(), c.body);
    Run(0.3f);
    // The handler is called directly, outside a frame, so the 13 steps of Run(0.2f) are enough to
    // finish the close.
    reward->OnCloseButtonClicked();
    Run(0.2f);
    EXPECT_FALSE(reward->Opening());
  }
}

TEST_F(PopupTest, RewardClosedWithoutAnAdReportsFalseOnceAfterTheClose) {
  std::vector<bool> results;
  reward->Open(RewardPopup::Mode::Failed, [&](bool granted) { results.push_back(granted); });
  Run(0.3f);
  Click(kCloseAt);
  // Twelve steps are 0.1875 s, just short of the 0.2 s close; the thirteenth reaches 0.203 s and
  // ends it.
  Frames(12, kStep);  // the close starts moving the frame after the tap
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(reward->Opening());
  Frames(1, kStep);
  EXPECT_FALSE(reward->Opening());
  Run(0.5f);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(PopupTest, RewardGrantedByTheAdClosesThePopupAndReportsTrueOnce) {
  // The service has to be started before the load, and the advertisement ready before the tap,
  // since the reward button does nothing without one.
  ASSERT_TRUE(FramesUntil([&] { return Service().Started(); }));
  Service().LoadRewarded();
  ASSERT_TRUE(FramesUntil([&] { return Service().RewardedReady(); }));
  std::vector<bool> results;
  reward->Open(RewardPopup::Mode::Unlock, [&](bool granted) { results.push_back(granted); });
  Run(0.3f);
  StopAllSe();
  Click(kRewardAt);             // (the advertisement silences the effects at once)
  EXPECT_TRUE(InputBlocked());  // the advertisement holds its own token
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 0.f);
  // The popup closes only after the simulated advertisement has ended, so the wait is generous:
  // 2000 steps are 31.25 s.
  ASSERT_TRUE(FramesUntil([&] { return !reward->Opening(); }, 2000, kStep));
  EXPECT_TRUE(reward->RewardGranted());
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 1.f);
  Run(0.5f);
  EXPECT_FALSE(InputBlocked());
  EXPECT_EQ(results, std::vector<bool>{true});
}

class RewardWithoutAdTest : public testing::PopupFixture {
 protected:
  void SetUp() override {
    // Has to be set before the base SetUp, which passes these settings to Restart.
    sdks.ads.loadFailRate = 1.f;  // no rewarded advertisement ever loads
    PopupFixture::SetUp();
  }
};

TEST_F(RewardWithoutAdTest, RewardButtonDoesNothingWhileNoAdIsReady) {
  std::vector<bool> results;
  reward->Open(RewardPopup::Mode::Unlock, [&](bool granted) { results.push_back(granted); });
  Run(1.f);
  ASSERT_FALSE(Main::SystemService()->RewardedReady());
  StopAllSe();
  Click(kRewardAt);
  Run(0.5f);
  EXPECT_FALSE(SePlaying("click"));
  EXPECT_TRUE(reward->Opening());
  // The opening animation has released its block and the ignored tap must not have taken a new
  // one.
  EXPECT_FALSE(InputBlocked());
  EXPECT_TRUE(results.empty());
}

// A popup tested alone: no Main, so no input blocker, game manager or sound manager.
class PopupAloneTest : public testing::GameFixture {};

TEST_F(PopupAloneTest, ClosesAndCallsBackWithoutTheSharedServices) {
  StartEngine(true);
  kelvo::GameObject* root = kelvo::GameObject::Create("PausePopup");
  auto* popup = root->AddComponent<PausePopup>();
  kelvo::GameObject* panel = kelvo::GameObject::Create("Panel", &root->transform());
  // Only the panel is assigned; the dimming image and the sound-off mark stay unset, so opening
  // and closing have to work without them.
  popup->popupTransform = &panel->transform();
  // Called by hand because there is no Main whose start would do it.
  popup->Initialize();
  int calls = 0;
  popup->Open([&] { ++calls; });
  engine_->RunFrames(20);
  // Retry takes the path that would inform a game manager; with none present, the popup must still
  // close, call back once and restore the clock.
  popup->OnRetryButtonClicked();
  engine_->RunFrames(20);
  EXPECT_FALSE(popup->Opening());
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(kelvo::Time::TimeScale(), 1.f);
}

}  // namespace
}  // namespace Pellora

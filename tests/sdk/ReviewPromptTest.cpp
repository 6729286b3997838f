#include "sdk/review/ReviewPrompt.h"

#include <gtest/gtest.h>

#include <memory>

#include "kelvo/ui/Text.h"
#include "sdk/UiTapFixture.h"
#include "sdk/review/ReviewSim.h"

namespace {

using Orvik::HyperCasual::IReviewOperation;
using Orvik::HyperCasual::ReviewErrorCode;

/// The review stand-in as the window runs it, launched and waiting with its prompt drawn.
class ReviewPromptTest : public sdk_test::UiTapFixture {
 protected:
  ReviewPromptTest() : sim(sdk::SdkConfig::Review{}, false) {}

  void SetUp() override {
    UiTapFixture::SetUp();
    tick = [this](float dt) { sim.Tick(dt); };
    auto request = sim.RequestReviewFlow();
    Run(0.1f);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(sim.View(), nullptr);  // nothing drawn before a prompt opens
    launch = sim.LaunchReviewFlow(request);
    Run(0.1f);
    ASSERT_NE(sim.View(), nullptr);
    ASSERT_TRUE(sim.View()->Shown());
  }

  sdk::ReviewSim sim;
  std::shared_ptr<IReviewOperation> launch;
};

TEST_F(ReviewPromptTest, ThePromptShowsItsTitleAndHoldsTheLaunchAndTheGameTaps) {
  kelvo::Transform* title = sim.View()->transform().Find("Dimmer/Card/Title/Text");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->gameObject().GetComponent<kelvo::ui::Text>()->GetText(),
            sdk::ReviewPrompt::kTitle);
  // A tap beside the card reaches neither the game nor the prompt.
  Tap({540.f, 100.f});
  Tap(kCentre + kelvo::Vector2{0.f, 250.f});  // the card, over the game's button
  Run(0.5f);
  EXPECT_EQ(gameClicks, 0);
  EXPECT_TRUE(sim.PromptOpen());
  EXPECT_FALSE(launch->IsDone());
}

struct AnswerCase {
  const char* button;
  int stars;
};

class ReviewAnswerTest : public ReviewPromptTest,
                         public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ReviewAnswerTest, TappingAButtonAnswersThePromptAndClosesIt) {
  Tap(CentreOf(*sim.View(), std::string("Dimmer/Card/") + GetParam().button));
  EXPECT_FALSE(sim.PromptOpen());
  EXPECT_EQ(sim.LastStars(), GetParam().stars);
  Frame();
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
  EXPECT_FALSE(sim.View()->Shown());
  // The game takes taps again, and the gone prompt answers nothing.
  Tap(kCentre);
  EXPECT_EQ(gameClicks, 1);
  EXPECT_EQ(sim.LastStars(), GetParam().stars);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ReviewAnswerTest,
                         ::testing::Values(AnswerCase{"Star1", 1}, AnswerCase{"Star4", 4},
                                           AnswerCase{"Star5", 5}, AnswerCase{"NotNow", 0}),
                         [](const auto& c) { return std::string(c.param.button); });

}  // namespace

// The debug menu as testers meet it in the running game: the tap code typed on the screen opens
// it, its level-move buttons move the game's level loop, its speed switch works over a paused
// game, and its mediation debugger button opens the ad stand-in's debugger. Every press goes
// through the real UI dispatch.
//
// PELLORA_SCENE_SCREENSHOT=DIR saves the menu over the game, with the frame-rate overlay on.

#include <gtest/gtest.h>

#include <string>

#include "framework/hypercasual/FrameworkScene.h"
#include "framework/hypercasual/debug/DebugMenuBase.h"
#include "framework/hypercasual/debug/FpsView.h"
#include "framework/hypercasual/debug/HiddenCommand.h"
#include "game/loop/LoopFixture.h"
#include "game/presentation/PausePopup.h"
#include "game/scene/SceneFixture.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/Toggle.h"

namespace Pellora::testing {
namespace {

using Orvik::HyperCasual::DebugMenuBase;

class DebugMenuInGameTest : public LoopFixture {
 protected:
  DebugMenuInGameTest() {
    step = 1.f / 60.f;  // taps, popups and the overlay at a phone's frame rate
    Table({"Tests/One", "Tests/One", "Tests/One"});
  }

  void Tap(kelvo::Vector2 at) { play::Tap(*engine, at); }
  // A press at the centre of a keypad cell ('1' bottom left ... '9' top right).
  void TapCell(char digit) {
    const int i = digit - '1';
    Tap({(static_cast<float>(i % 3) + 0.5f) * kelvo::Screen::Width() / 3.f,
         (static_cast<float>(i / 3) + 0.5f) * kelvo::Screen::Height() / 3.f});
  }
  void TapWidget(const kelvo::ui::Selectable& widget) {
    const auto* image = widget.gameObject().GetComponent<kelvo::ui::Image>();
    ASSERT_NE(image, nullptr);
    Tap(CentreOf(*image));
  }
  DebugMenuBase& OpenMenu() {
    Service().ShowDebugMenu();
    Frames(1);
    return *Service().GetDebugMenu();
  }
  // Frames until the level `old` held is replaced (the handle is taken before the press, as
  // the press itself may already destroy it).
  bool UntilReplaced(const kelvo::Ref<Level>& old) {
    return RunUntil([&] { return CurrentLevel() && !old; }, 600);
  }
  kelvo::ui::Button& SpeedButton() { return *OpenMenu().GeneratedButtons().at(0).Get(); }
  std::string Label(const kelvo::ui::Button& b) {
    return b.gameObject().GetComponentInChildren<kelvo::ui::Text>(true)->GetText();
  }
};

TEST_F(DebugMenuInGameTest, TheTapCodeOnTheScreenOpensTheMenu) {
  Start();
  Frames(60);
  ASSERT_TRUE(CurrentLevel());
  const std::string code = scene.framework.hiddenCommand->password;
  ASSERT_EQ(code, "7319");
  // A wrong start, then the code: the menu opens at its last press and not before.
  for (char d : "5" + code) {
    EXPECT_EQ(Service().GetDebugMenu(), nullptr) << "before the press of " << d;
    TapCell(d);
  }
  ASSERT_NE(Service().GetDebugMenu(), nullptr);
  EXPECT_TRUE(Service().GetDebugMenu()->Visible());
}

TEST_F(DebugMenuInGameTest, LevelMoveButtonsMoveTheLevelLoop) {
  Start();
  Frames(60);
  DebugMenuBase& menu = OpenMenu();
  ASSERT_FALSE(scene.framework.levelButtonsRoot->ActiveSelf());
  TapWidget(*menu.lvMoveToggle);
  ASSERT_TRUE(scene.framework.levelButtonsRoot->ActiveSelf());
  TapWidget(*menu.closeButton);
  EXPECT_FALSE(menu.Visible());

  const kelvo::Ref<Level> first(CurrentLevel());
  TapWidget(*scene.framework.nextLevelButton);
  ASSERT_TRUE(UntilReplaced(first));
  EXPECT_EQ(Game().PlayData().levelIndex, 1);
  EXPECT_EQ(scene.stageText->GetText(), "STAGE 2");
  EXPECT_EQ(PlayData::Load(1).levelIndex, 1);  // saved as well

  const kelvo::Ref<Level> second(CurrentLevel());
  TapWidget(*scene.framework.prevLevelButton);
  ASSERT_TRUE(UntilReplaced(second));
  EXPECT_EQ(Game().PlayData().levelIndex, 0);
  // At the first level the previous-level button reloads it.
  const kelvo::Ref<Level> again(CurrentLevel());
  TapWidget(*scene.framework.prevLevelButton);
  ASSERT_TRUE(UntilReplaced(again));
  EXPECT_EQ(Game().PlayData().levelIndex, 0);
  EXPECT_EQ(scene.stageText->GetText(), "STAGE 1");
}

TEST_F(DebugMenuInGameTest, SpeedSwitchCyclesOneAndFiveEvenOverAPausedGame) {
  Start();
  Frames(60);
  // The pause popup stops the game clock.
  Tap(CentreOf(*scene.pauseButton));
  Frames(30);
  ASSERT_TRUE(scene.pausePopup->Opening());
  ASSERT_EQ(kelvo::Time::TimeScale(), 0.f);

  kelvo::ui::Button& speed = SpeedButton();
  EXPECT_EQ(Label(speed), "Switch Speed: 0x");
  struct Press {
    float scale;
    const char* label;
  };
  for (const Press& p : {Press{5.f, "Switch Speed: 5x"}, Press{1.f, "Switch Speed: 1x"},
                         Press{5.f, "Switch Speed: 5x"}}) {
    TapWidget(speed);
    EXPECT_EQ(kelvo::Time::TimeScale(), p.scale);
    EXPECT_EQ(Label(speed), p.label);
  }
}

TEST_F(DebugMenuInGameTest, MediationDebuggerButtonOpensTheAdStandInsDebugger) {
  Start();
  Frames(60);
  DebugMenuBase& menu = OpenMenu();
  ASSERT_EQ(Ads().OpenDebugger(), sdk::AdMediationSim::Debugger::None);
  TapWidget(*menu.mediationDebuggerButton);
  EXPECT_EQ(Ads().OpenDebugger(), sdk::AdMediationSim::Debugger::Mediation);
}

// For looking at: the menu over a level in play, the frame-rate overlay switched on from it.
// The FPS switch of the menu over a running game: the overlay appears and stays once the menu
// closes. (PELLORA_SCENE_SCREENSHOT=DIR saves both frames.)
TEST_F(DebugMenuInGameTest, FpsSwitchShowsTheOverlayOverTheGame) {
  Table({"Levels/Level005", "Levels/Level006"});
  Start();
  kelvo::platform::HeadlessPlatform headless(*engine);
  Frames(60);
  DebugMenuBase& menu = OpenMenu();
  TapWidget(*menu.fpsToggle);
  ASSERT_NE(Service().GetFpsView(), nullptr);
  Frames(40);
  SaveShot(headless, *engine, "debug-menu.png");
  TapWidget(*menu.closeButton);
  Frames(10);
  EXPECT_FALSE(menu.Visible());
  ASSERT_NE(Service().GetFpsView(), nullptr);
  EXPECT_TRUE(Service().GetFpsView()->gameObject().ActiveInHierarchy());
  SaveShot(headless, *engine, "fps-overlay.png");
}

}  // namespace
}  // namespace Pellora::testing

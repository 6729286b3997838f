/*
 * Drives the debug menu and the frame-rate overlay through the running service, then checks the
 * rule for tap codes by itself. Taps travel through the UI dispatch as pointer events, and frames
 * are stepped so that the press, the release and the canvas state take effect. The menu object
 * does not exist until the code is completed or the service is asked to show it.
 */
#include <gtest/gtest.h>

#include "framework/hypercasual/debug/DebugMenuBase.h"
#include "framework/hypercasual/debug/FpsView.h"
#include "framework/hypercasual/debug/HiddenCommand.h"
#include "framework/hypercasual/debug/HiddenCommandSettings.h"
#include "framework/system/ServiceFixture.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/platform/PointerEvent.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/UISystem.h"

namespace Orvik::HyperCasual::test {
namespace {

class DebugMenuTest : public ServiceFixture {
 protected:
  DebugMenuTest() { Start(); }
  // A tap at the centre of a keypad cell, through the UI dispatch.
  void Tap(char digit) {
    // Digit 7 gives i = 6: column 0, row 2. A frame is stepped between press and release, so the
    // press is seen as held before it ends.
    const int i = digit - '1';
    const kelvo::Vector2 at{(static_cast<float>(i % 3) + 0.5f) * kelvo::Screen::Width() / 3.f,
                            (static_cast<float>(i / 3) + 0.5f) * kelvo::Screen::Height() / 3.f};
    kelvo::ui::UISystem* ui = kelvo::ui::UISystem::Current();
    ui->SubmitPointerEvent({kelvo::platform::PointerAction::Down, 0, 0, at});
    Frames(1);
    ui->SubmitPointerEvent({kelvo::platform::PointerAction::Up, 0, 0, at});
    Frames(1);
  }
  kelvo::ui::Button* Generated(std::size_t i) {
    return Service().GetDebugMenu()->GeneratedButtons().at(i).Get();
  }
  std::string Label(kelvo::ui::Button* b) {
    return b->gameObject().GetComponentInChildren<kelvo::ui::Text>(true)->GetText();
  }
};

TEST_F(DebugMenuTest, TheTapCodeOpensTheMenu) {
  // The shipped setting's code, documented for testers.
  ASSERT_EQ(scene.hiddenCommand->password, "7319");
  // The extra leading digit shows that earlier wrong input does no harm. The menu is checked
  // before each tap, the last one included, so an early opening fails the test.
  for (char d : std::string("5") + scene.hiddenCommand->password) {
    EXPECT_EQ(Service().GetDebugMenu(), nullptr);
    Tap(d);
  }
  DebugMenuBase* menu = Service().GetDebugMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->Visible());
  // The menu reports its own visibility straight away; the canvas is read only after a frame has
  // been stepped.
  Frames(1);
  EXPECT_TRUE(scene.canvas->Enabled());
  menu->Hide();
  Frames(1);
  EXPECT_FALSE(scene.canvas->Enabled());
}

TEST_F(DebugMenuTest, GeneratedButtons) {
  Service().ShowDebugMenu();
  ASSERT_EQ(Service().GetDebugMenu()->GeneratedButtons().size(), 3u);
  kelvo::ui::Button* speed = Generated(0);
  EXPECT_EQ(Label(speed), "Switch Speed: 1x");
  speed->OnClick().Invoke();
  EXPECT_EQ(kelvo::Time::TimeScale(), 5.f);
  EXPECT_EQ(Label(speed), "Switch Speed: 5x");
  speed->OnClick().Invoke();
  EXPECT_EQ(kelvo::Time::TimeScale(), 1.f);
  // From a scale of 0 the button goes to 5, as it does from 1. The scale is then put back to 1
  // before the play time is measured over frames.
  kelvo::Time::SetTimeScale(0.f);
  speed->OnClick().Invoke();
  EXPECT_EQ(kelvo::Time::TimeScale(), 5.f);
  kelvo::Time::SetTimeScale(1.f);

  kelvo::ui::Button* playTime = Generated(2);
  EXPECT_EQ(Label(playTime), "Play Time: 0.0 ");
  Frames(6);
  // The label is read after a click, which brings it up to date with the time played.
  playTime->OnClick().Invoke();
  EXPECT_EQ(Label(playTime), "Play Time: 0.1");

  // The game passes no entries, so the reset is refused and the app keeps running.
  Generated(1)->OnClick().Invoke();
  EXPECT_FALSE(env.Engine().QuitRequested());
}

TEST_F(DebugMenuTest, ResetQuitsOnlyWhenItTookPlace) {
  Restart();
  // One entry is enough for the reset to take place, and the quit request follows from that;
  // compare the refused reset above.
  Start({SystemService::AbTestEntry::CreateBool(0, "Example")});
  Service().ShowDebugMenu();
  Generated(1)->OnClick().Invoke();
  EXPECT_TRUE(env.Engine().QuitRequested());
}

TEST_F(DebugMenuTest, AbTestTextAndRedraw) {
  Service().ShowDebugMenu();
  EXPECT_EQ(Service().GetDebugMenu()->AbTestGroupText(), "0: \n1: \n2: \n3: \n4: \n5: \n");
  Service().DebugResetAbTestEntries({SystemService::AbTestEntry::CreateBool(1, "Hint")});
  const std::string text = Service().GetDebugMenu()->AbTestGroupText();
  // Either outcome passes because the group is not fixed by the test. The entry must appear in
  // slot 1 only, with the other five slots left empty.
  EXPECT_TRUE(text == "0: \n1: Hint_on\n2: \n3: \n4: \n5: \n" ||
              text == "0: \n1: Hint_off\n2: \n3: \n4: \n5: \n")
      << text;
}

TEST_F(DebugMenuTest, FrameRateOverlay) {
  Service().SetEnableFpsView(true);
  FpsView* view = Service().GetFpsView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Visible());
  Frames(30);
  ASSERT_TRUE(view->text);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(view->text->Text().rfind("AVG: ", 0), 0u);
  EXPECT_TRUE(scene.canvas->Enabled());
  Service().SetEnableFpsView(false);
  EXPECT_FALSE(view->Visible());
  Frames(1);
  EXPECT_FALSE(scene.canvas->Enabled());
  Service().SetEnableFpsView(true);
  EXPECT_EQ(Service().GetFpsView(), view);  // made once
}

}  // namespace
TEST(HiddenCommandSettingsTest, OnlyGridDigitsMakeACode) {
  struct Case {
    const char* code;
    bool valid;
  };
  // A code needs at least one character, all from 1 to 9. Zero is refused because the nine-cell
  // keypad has no place for it, and so is a space between valid digits.
  for (const Case& c : {Case{"7319", true}, Case{"123456789", true}, Case{"", false},
                        Case{"7310", false}, Case{"73 19", false}, Case{"abcd", false}}) {
    EXPECT_EQ(HiddenCommandSettings::IsValid(c.code), c.valid) << '"' << c.code << '"';
  }
}

}  // namespace Orvik::HyperCasual::test

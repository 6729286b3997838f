/*
 * Drives a button and a toggle with injected pointer events and checks what their listeners and
 * graphics see, then checks UIEvent without an engine. In the widget tests a pointer event goes in
 * at a screen point, an engine step follows, and the test reads a click counter, a tint or a
 * cross-fade alpha.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/Toggle.h"

namespace kelvo::ui::test {
namespace {

class ButtonTest : public UIFixture {
 protected:
  void SetUp() override {
    // The base must run first, because it creates the canvas that the button is parented to.
    UIFixture::SetUp();
    RectTransform* rect = MakeRect("button", canvas->GetRectTransform(), {0, 0}, {200, 80});
    image = rect->gameObject().AddComponent<Image>();
    button = rect->gameObject().AddComponent<Button>();
    button->OnClick().AddListener([this] { ++clicks; });
  }
  Image* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnlyWithThePrimaryButtonWhenActiveAndInteractable) {
  struct Case {
    const char* name;
    int pointerId, button;
    std::function<void()> prepare;
    int expected;
  };
  const Case cases[] = {
      {"touch", 0, 0, [] {}, 1},
      {"left mouse", -1, 0, [] {}, 1},
      {"right mouse", -1, 1, [] {}, 0},
      {"middle mouse", -1, 2, [] {}, 0},
      {"not interactable", 0, 0, [this] { button->SetInteractable(false); }, 0},
      {"component disabled", 0, 0, [this] { button->SetEnabled(false); }, 0},
      {"group not interactable", 0, 0,
       [this] { canvas->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false); }, 0},
  };
  for (const Case& c : cases) {
    // All rows share one button, so the count starts again for each.
    clicks = 0;
    c.prepare();
    Tap(At({0, 0}), c.pointerId, c.button);
    EXPECT_EQ(clicks, c.expected) << c.name;
    // Undoes what prepare() changed, so that the next row starts from a working button.
    button->SetInteractable(true);
    button->SetEnabled(true);
    // The group exists only once the last row has added it; for earlier rows there is nothing to
    // restore.
    if (auto* g = canvas->gameObject().GetComponent<CanvasGroup>())
      g->SetInteractable(true);
  }
}

TEST_F(ButtonTest, TintsItsGraphicWithoutChangingItsColour) {
  image->SetColor({1, 0, 0, 1});
  Send(PointerAction::Down, At({0, 0}));
  Frame();
  EXPECT_EQ(image->Tint(), button->Colors().pressedColor);
  Send(PointerAction::Up, At({0, 0}));
  Frame();
  EXPECT_EQ(image->Tint(), button->Colors().normalColor);
  // No frame is stepped after this call, so the disabled tint has to be in place when the setter
  // returns.
  button->SetInteractable(false);
  EXPECT_EQ(image->Tint(), button->Colors().disabledColor);
  EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 1}));
}

TEST_F(UIFixture, ToggleNotifiesOnlyOnNotifyingChanges) {
  RectTransform* rect = MakeRect("toggle", canvas->GetRectTransform(), {0, 0}, {80, 80});
  rect->gameObject().AddComponent<Image>();
  auto* toggle = rect->gameObject().AddComponent<Toggle>();
  RectTransform* markRect = MakeRect("mark", rect, {0, 0}, {40, 40});
  auto* mark = markRect->gameObject().AddComponent<Image>();
  toggle->SetMarkGraphic(mark);
  std::vector<bool> seen;
  toggle->OnValueChanged().AddListener([&](bool on) { seen.push_back(on); });

  // The silent set and the equal set after it record nothing. The tap flips true to false and
  // records false, the next set records true, and the last silent set adds nothing, which leaves
  // {false, true}.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_FLOAT_EQ(mark->CrossFadeAlpha(), 1.f);
  toggle->SetIsOn(true);  // no change, no call
  Tap(At({0, 0}));
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FLOAT_EQ(mark->CrossFadeAlpha(), 0.f);
  toggle->SetIsOn(true);
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(UIEventTest, ListenersMayRemoveThemselvesAndCopiesStartEmpty) {
  UIEvent<> e;
  int calls = 0;
  UIEvent<>::ListenerId self = 0;
  // The lambda captures self by reference because the id is known only after AddListener()
  // returns.
  self = e.AddListener([&] {
    ++calls;
    e.RemoveListener(self);
  });
  e.AddListener([&] { ++calls; });
  e.Invoke();
  e.Invoke();
  // The first Invoke() runs both listeners, although one removes itself meanwhile, and gives 2;
  // the second runs only the remaining one and gives 3.
  EXPECT_EQ(calls, 3);
  UIEvent<> copy = e;
  EXPECT_EQ(copy.ListenerCount(), 0u);
}

}  // namespace
}  // namespace kelvo::ui::test

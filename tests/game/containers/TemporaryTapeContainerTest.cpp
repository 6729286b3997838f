// The holder's capacity, its flash when it fills and its warning panel.

#include "game/containers/ContainerFixture.h"
#include "kelvo/ui/RectTransformUtility.h"

namespace Pellora::testing {
namespace {

// Checks the holder through its capacity, its reservations and the warning panel it drives. Tapes
// of a colour with no matching box are delivered or reserved through the controller, so they fall
// through to the holder; the tests then step the engine and sample counters, colours and positions
// at chosen times. Counters are read right after a call, while anything animated needs Run or
// Settle first. Two tests skip the tapes and drive the panel directly.
class TemporaryTapeContainerTest : public ContainerFixture {
 protected:
  // Tolerances differ by moment: loose ones for samples taken in mid-tween, where the frame step
  // shifts the value, and 1e-6 for colours that must match exactly.
  static void ExpectColor(const kelvo::Color& actual, const kelvo::Color& expected,
                          float tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
  }
  kelvo::Color ImageColor(int i) const {
    return holder->images[static_cast<std::size_t>(i)]->GetColor();
  }
};

TEST_F(TemporaryTapeContainerTest, CapacityIsAtMostTheNumberOfRolls) {
  struct Case {
    int setting;
    int capacity;
  };
  for (const Case c : {Case{3, 3}, Case{7, kHolderRolls}}) {
    SCOPED_TRACE(c.setting);
    // The capacity is passed in when the containers start, so each case needs a fresh engine.
    engine_.reset();
    StartContainers(R"("temporaryTapeContainerCapacity": )" + std::to_string(c.setting));
    EXPECT_EQ(holder->Capacity(), c.capacity);
    // With no colours no box is dealt, so each delivery has to go to the holder.
    controller->StartLevel(0, {});
    for (int i = 0; i < c.capacity; ++i)
      Deliver(*PeeledTape(5, static_cast<float>(i)));
    EXPECT_FALSE(holder->Acceptable());
    EXPECT_EQ(HolderUsed(), c.capacity);
    // Rolls beyond the capacity are never touched.
    for (int i = c.capacity; i < kHolderRolls; ++i)
      EXPECT_FALSE(HolderRoll(i)->Used());
  }
}

TEST_F(TemporaryTapeContainerTest, LastLandingShowsTheWarningAndFlashesOnce) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 1, 2}));
  ASSERT_TRUE(Settle());
  AlertText& alert = *holder->alertText;
  const kelvo::Vector2 start = alert.StartPosition();
  EXPECT_FALSE(alert.gameObject().ActiveSelf());

  for (int i = 0; i < 4; ++i)
    Deliver(*PeeledTape(5, static_cast<float>(i)));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(alert.Showing());

  // A tap with no place: the panel rises from the tapped height into its place.
  Tape* last = PeeledTape(5);
  // A promise counts against capacity like a landed tape: four landed plus this one make five, so
  // colour 6 is refused below while one roll is still empty.
  ASSERT_TRUE(controller->ReserveSpace(*last, {}));
  Tape* refused = PeeledTape(6, 0.f, 3.f);
  ASSERT_FALSE(controller->ReserveSpace(*refused, refused->transform().Position()));
  EXPECT_TRUE(alert.Moving());
  // Only the height comes from the tap; the panel keeps its own x.
  EXPECT_FLOAT_EQ(alert.rectTransform->AnchoredPosition().x, start.x);
  EXPECT_GT(alert.rectTransform->AnchoredPosition().y, start.y + 50.f);
  EXPECT_FLOAT_EQ(alert.canvasGroup->Alpha(), 0.f);
  Run(1.75f);
  EXPECT_FALSE(alert.Moving());
  EXPECT_FLOAT_EQ(alert.rectTransform->AnchoredPosition().y, start.y);
  EXPECT_TRUE(alert.LoopSequence().IsActive());

  // The fifth tape lands with nothing else moving: one flash to the alert colour and back.
  controller->AddTape(*last);
  // Stops on the frame the flash begins, so the times below count from its start: near the alert
  // colour at 0.2 s, near white at 0.4 s, over by 0.45 s. The 120-frame cap keeps a flash that
  // never starts from hanging the test.
  for (int frame = 0; frame < 120 && !holder->AlertSequence().IsActive(); ++frame)
    engine_->Step(kStep);
  ASSERT_TRUE(holder->AlertSequence().IsActive());
  EXPECT_TRUE(alert.Showing());
  Run(0.2f);
  ExpectColor(ImageColor(0), kAlertColor, 0.1f);
  ExpectColor(ImageColor(1), ImageColor(0), 1e-6f);
  Run(0.2f);
  ExpectColor(ImageColor(0), kelvo::Color::White(), 0.1f);
  Run(0.05f);
  EXPECT_FALSE(holder->AlertSequence().IsActive());
  ExpectColor(ImageColor(0), kelvo::Color::White(), 1e-6f);
}

TEST_F(TemporaryTapeContainerTest, ShowFadesInThenBlinksAndHideDeactivates) {
  StartContainers();
  AlertText& alert = *holder->alertText;
  alert.Show();
  EXPECT_TRUE(alert.gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(alert.canvasGroup->Alpha(), 0.f);
  alert.Show();  // already showing: nothing restarts
  Run(0.25f);
  EXPECT_NEAR(alert.canvasGroup->Alpha(), 0.5f, 0.04f);
  Run(0.3f);
  EXPECT_FLOAT_EQ(alert.canvasGroup->Alpha(), 1.f);
  EXPECT_TRUE(alert.LoopSequence().IsActive());
  // This makes 1.0 s since Show: a fade of about 0.5 s, then half a second to reach the blink
  // colour. The next half second brings the normal colour back.
  Run(0.45f);
  ExpectColor(alert.backgroundImage->GetColor(), alert.blinkColor, 0.05f);
  Run(0.5f);
  ExpectColor(alert.backgroundImage->GetColor(), alert.NormalColor(), 0.05f);

  alert.Hide();
  EXPECT_FALSE(alert.Showing());
  EXPECT_FALSE(alert.LoopSequence().IsActive());
  // Showing turns false at once, but the object must stay active while it fades: still there at
  // 0.45 s, gone by 0.55 s.
  Run(0.45f);
  EXPECT_TRUE(alert.gameObject().ActiveSelf());
  Run(0.1f);
  EXPECT_FALSE(alert.gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(alert.canvasGroup->Alpha(), 0.f);
}

TEST_F(TemporaryTapeContainerTest,
       ShowFromPlacesThePanelFiftyUnitsAboveTheTapWhereverItIsAnchored) {
  struct Case {
    const char* name;
    kelvo::Vector2 anchor;  // of the panel in its parent
    kelvo::Vector2 pivot;
  };
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"bottom, as in the scene", {0.5f, 0.f}, {0.5f, 0.5f}},
      {"top, pivot at its foot", {0.5f, 1.f}, {0.5f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.reset();
    StartContainers();
    AlertText& alert = *holder->alertText;
    kelvo::ui::RectTransform& panel = *alert.rectTransform;
    panel.SetAnchors(c.anchor, c.anchor);
    panel.SetPivot(c.pivot);
    panel.SetAnchoredPosition({0.f, 200.f});
    // Run again after the layout changes so the panel takes y = 200 as the place its rise ends.
    alert.Initialize();

    const kelvo::Vector3 tap{0.5f, 1.5f, 0.f};
    alert.ShowFrom(tap);
    // Where the tap is in the parent's space, and where the panel's pivot is.
    const kelvo::Vector3 screen = camera->WorldToScreenPoint(tap);
    kelvo::Vector2 tapLocal{0.f};
    ASSERT_TRUE(kelvo::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *panel.ParentRect(), {screen.x, screen.y}, camera, tapLocal));
    // Compares local rather than anchored positions, since an anchored position shifts with the
    // anchors and would differ between the cases for the same tap.
    EXPECT_NEAR(panel.LocalPosition().y, tapLocal.y + 50.f, 0.01f);
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().x, 0.f);
    Run(1.75f);  // the rise ends in the authored place
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().y, 200.f);
  }
}

TEST_F(TemporaryTapeContainerTest, RetryDuringAPeelStartsWithoutReservations) {
  StartContainers();
  controller->StartLevel(0, Colors({0}));
  ASSERT_TRUE(Settle());
  Deliver(*PeeledTape(5));
  // One delivered tape and four promises use up the five places.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(controller->ReserveSpace(*PeeledTape(6, static_cast<float>(i)), {}));
  EXPECT_FALSE(holder->Acceptable());
  // Leaves the delivered tape in mid-flight, as even the shortest flight takes longer than 0.1 s.
  Run(0.1f);
  controller->StartLevel(0, Colors({0}));
  EXPECT_EQ(holder->ReservedCount(), 0);
  EXPECT_EQ(HolderUsed(), 0);
  EXPECT_TRUE(holder->Acceptable());
  EXPECT_TRUE(Settle());
  // Checked again after settling: the interrupted flight must not land in the new level's holder.
  EXPECT_EQ(HolderUsed(), 0);
}

}  // namespace
}  // namespace Pellora::testing

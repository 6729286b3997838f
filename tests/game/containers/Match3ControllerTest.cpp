// The controller's choice of destinations, its dealing of boxes and its bookkeeping across boxes
// and the holder.

#include "game/containers/ContainerFixture.h"

namespace Pellora::testing {
namespace {

class Match3ControllerTest : public ContainerFixture {
 protected:
  /// What each slot holds: a colour name, "locked", or "-" for an empty slot.
  std::vector<std::string> Slots() const {
    std::vector<std::string> out;
    for (int slot = 0; slot < kSlots; ++slot) {
      const TapeContainer* box = BoxInSlot(slot);
      out.push_back(!box ? "-" : box->Locked() ? "locked" : box->ColorSet()->Name());
    }
    return out;
  }

  /// The boxes of a level just dealt: in their slots, at rest, empty; the holder empty.
  void ExpectFreshBoxes(const std::vector<std::string>& slots) {
    EXPECT_EQ(Slots(), slots);
    EXPECT_EQ(controller->RemainContainerColorSets().size(), 1u);
    EXPECT_EQ(controller->TapeContainerPool().ActiveItems().size(),
              controller->TapeContainers().size());
    for (const auto& entry : controller->TapeContainers()) {
      EXPECT_TRUE(entry.box->gameObject().ActiveSelf());
      EXPECT_FLOAT_EQ(entry.box->rectTransform->AnchoredPosition().y, -600.f);
      EXPECT_EQ(entry.box->TapeCount() + entry.box->ReservedCount(), 0);
    }
    EXPECT_EQ(holder->ReservedCount(), 0);
    EXPECT_EQ(HolderUsed(), 0);
    EXPECT_FALSE(controller->Animating());
  }
};

struct DealCase {
  const char* name;
  int levelIndex;
  std::vector<int> colours;
  std::vector<std::string> slots;
};

TEST_F(Match3ControllerTest, DealsOpenBoxesThenTheLockedExtraBox) {
  StartContainers();
  const std::vector<DealCase> cases = {
      {"level 3 reaches the unlock level", 2, {0, 1, 2, 3}, {"C0", "C1", "C2", "locked"}},
      {"level 2 is below it", 1, {0, 1, 2, 3}, {"C0", "C1", "C2", "-"}},
      {"a short sequence", 2, {0, 1}, {"C0", "C1", "-", "-"}},
      {"a sequence used up by the open boxes", 2, {0, 1, 2}, {"C0", "C1", "C2", "-"}},
      {"no colours", 5, {}, {"-", "-", "-", "-"}},
  };
  for (const DealCase& c : cases) {
    SCOPED_TRACE(c.name);
    controller->StartLevel(c.levelIndex, Colors(c.colours));
    EXPECT_EQ(Slots(), c.slots);
    for (const auto& entry : controller->TapeContainers()) {
      // Each box drops 200 units into its slot over 0.3 s.
      EXPECT_FLOAT_EQ(entry.box->rectTransform->AnchoredPosition().y, -600.f + 200.f);
      EXPECT_TRUE(entry.box->Moving());
    }
    EXPECT_EQ(controller->Animating(), !c.colours.empty());
    Run(0.3f);
    EXPECT_FALSE(controller->Animating());
    for (const auto& entry : controller->TapeContainers()) {
      EXPECT_FLOAT_EQ(entry.box->rectTransform->AnchoredPosition().x,
                      -300.f + 200.f * entry.positionIndex);
      EXPECT_FLOAT_EQ(entry.box->rectTransform->AnchoredPosition().y, -600.f);
    }
    EXPECT_EQ(controller->TapeContainerPool().ActiveItems().size(),
              controller->TapeContainers().size());
  }
}

TEST_F(Match3ControllerTest, OlderBoxFullByReservationsPassesTheTapeToTheNewer) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 0, 1}));
  ASSERT_TRUE(Settle());
  std::vector<Tape*> tapes;
  for (int i = 0; i < 4; ++i) {
    tapes.push_back(PeeledTape(0, static_cast<float>(i)));
    EXPECT_TRUE(controller->ReserveSpace(*tapes.back(), {}));
  }
  EXPECT_EQ(BoxAt(0)->ReservedCount(), 3);
  EXPECT_EQ(BoxAt(1)->ReservedCount(), 1);
  EXPECT_EQ(holder->ReservedCount(), 0);
  EXPECT_TRUE(controller->ExistsTapeContainerFor(C(0)));

  // Deliveries take the boxes holding promises in list order, whichever tape comes first.
  for (Tape* tape : tapes)
    EXPECT_TRUE(controller->AddTape(*tape).IsActive());
  EXPECT_EQ(BoxAt(0)->TapeCount(), 3);
  EXPECT_EQ(BoxAt(0)->ReservedCount(), 0);
  EXPECT_EQ(BoxAt(1)->TapeCount(), 1);
  EXPECT_EQ(BoxAt(1)->ReservedCount(), 0);
  EXPECT_TRUE(Settle());
}

TEST_F(Match3ControllerTest, BoxArrivingDuringThePeelTakesATapeThatReservedTheHolder) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 1, 2, 3}));
  ASSERT_TRUE(Settle());
  Tape* waiting = PeeledTape(3);
  EXPECT_FALSE(controller->ExistsTapeContainerFor(C(3)));
  ASSERT_TRUE(controller->ReserveSpace(*waiting, {}));
  EXPECT_EQ(holder->ReservedCount(), 1);

  for (int i = 0; i < 3; ++i)
    Deliver(*PeeledTape(0, static_cast<float>(i)));
  Run(2.f);
  ASSERT_NE(BoxInSlot(0), nullptr);
  EXPECT_EQ(BoxInSlot(0)->ColorSet(), C(3));
  EXPECT_TRUE(controller->Animating());  // the holder's promise is still out

  controller->AddTape(*waiting);
  EXPECT_EQ(holder->ReservedCount(), 0);
  EXPECT_EQ(BoxInSlot(0)->TapeCount(), 1);
  EXPECT_TRUE(Settle());
  EXPECT_EQ(HolderUsed(), 0);
}

TEST_F(Match3ControllerTest, NewBoxPullsItsColourOutOfTheHolder) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 1, 2, 3}));
  ASSERT_TRUE(Settle());
  Deliver(*PeeledTape(3, 0.f));
  Deliver(*PeeledTape(5, 1.f));
  Deliver(*PeeledTape(3, 2.f));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(HolderUsed(), 3);

  for (int i = 0; i < 3; ++i)
    Deliver(*PeeledTape(0, static_cast<float>(i)));
  ASSERT_TRUE(Settle());
  TapeContainer* box = BoxInSlot(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->ColorSet(), C(3));
  EXPECT_EQ(box->TapeCount(), 2);
  EXPECT_EQ(box->ReservedCount(), 0);
  EXPECT_FALSE(HolderRoll(0)->Used());
  EXPECT_EQ(HolderRoll(1)->ColorSet(), C(5));
  EXPECT_FALSE(HolderRoll(2)->Used());
  EXPECT_FALSE(holder->alertText->Showing());
}

TEST_F(Match3ControllerTest, FullBoxLeavesAfterItsRiseAndTheNextColourTakesItsSlot) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 1, 2, 3}));
  ASSERT_TRUE(Settle());
  TapeContainer* first = BoxAt(0);
  std::vector<kelvo::tween::Sequence> deliveries;
  for (int i = 0; i < 3; ++i) {
    // Far enough from its roll for the longest flight: lift, 0.6 s, settle, winding.
    const kelvo::Vector3 roll =
        first->tapeRolls[static_cast<std::size_t>(i)]->transform().Position();
    deliveries.push_back(Deliver(*PeeledTape(0, roll.x, roll.y + 8.f)));
  }
  // Counters change at call time; the third delivery carries the bounce, pause and rise.
  EXPECT_EQ(first->TapeCount(), 3);
  EXPECT_FALSE(first->Acceptable());
  EXPECT_FALSE(controller->ExistsTapeContainerFor(C(0)));
  const float arrival = 0.02f + 0.6f + 0.05f + 0.2f;
  EXPECT_NEAR(deliveries[0].Duration(), arrival, 1e-4f);
  EXPECT_NEAR(deliveries[2].Duration(), arrival + 0.3f + 0.05f + 0.2f, 1e-4f);

  Run(deliveries[2].Duration() - 0.05f);
  EXPECT_EQ(BoxAt(0), first);
  EXPECT_TRUE(first->gameObject().ActiveSelf());
  EXPECT_TRUE(controller->Animating());

  Run(0.1f);
  ASSERT_EQ(controller->TapeContainers().size(), 3u);
  // The replacement goes to the end of the list, into the freed slot.
  EXPECT_EQ(controller->TapeContainers()[2].positionIndex, 0);
  TapeContainer* next = BoxInSlot(0);
  EXPECT_EQ(next->ColorSet(), C(3));
  EXPECT_EQ(next->TapeCount(), 0);
  EXPECT_EQ(next->ReservedCount(), 0);
  EXPECT_FALSE(next->adDisplay->ActiveSelf());
  for (const auto& roll : next->tapeRolls)
    EXPECT_FALSE(roll->Used());
  EXPECT_TRUE(controller->Animating());  // dropping in
  EXPECT_TRUE(Settle(0.4f));
  EXPECT_EQ(controller->TapeContainerPool().ActiveItems().size(), 3u);

  // With the sequence used up, a slot whose box leaves stays empty.
  for (int i = 0; i < 3; ++i)
    Deliver(*PeeledTape(3, static_cast<float>(i)));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(BoxInSlot(0), nullptr);
  EXPECT_EQ(controller->TapeContainers().size(), 2u);
}

// A box that arrives and fills at once from three tapes waiting in the holder leaves straight
// away: the row counts as animating for the whole departure, so no dead end is read meanwhile.
TEST_F(Match3ControllerTest, BoxFilledFromTheHolderOnArrivalAnimatesUntilItHasLeft) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 1, 2, 3}));
  ASSERT_TRUE(Settle());
  for (int i = 0; i < 3; ++i)
    Deliver(*PeeledTape(3, static_cast<float>(i)));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(HolderUsed(), 3);
  for (int i = 0; i < 3; ++i)
    Deliver(*PeeledTape(0, static_cast<float>(i)));
  int fullBoxFrames = 0;
  for (int frame = 0; frame < 240; ++frame) {
    Run(1.f / 60.f);
    for (const auto& entry : controller->TapeContainers()) {
      if (entry.box && entry.box->ColorSet() == C(3) && entry.box->TapeCount() == 3) {
        ++fullBoxFrames;
        EXPECT_TRUE(controller->Animating()) << "frame " << frame;
      }
    }
  }
  EXPECT_GT(fullBoxFrames, 0);
  EXPECT_EQ(HolderUsed(), 0);
}

TEST_F(Match3ControllerTest, NoPlaceRefusesTheTapAndRaisesTheWarning) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 1, 2}));
  ASSERT_TRUE(Settle());
  for (int i = 0; i < 4; ++i)
    Deliver(*PeeledTape(5, static_cast<float>(i)));
  ASSERT_TRUE(Settle());
  Tape* last = PeeledTape(5);
  ASSERT_TRUE(controller->ReserveSpace(*last, {}));
  EXPECT_FALSE(holder->Acceptable());
  EXPECT_FALSE(controller->ExistsSpaceFor(C(6)));
  EXPECT_TRUE(controller->ExistsSpaceFor(C(0)));

  Tape* refused = PeeledTape(6);
  EXPECT_FALSE(controller->ReserveSpace(*refused, refused->transform().Position()));
  EXPECT_EQ(holder->ReservedCount(), 1);
  EXPECT_TRUE(holder->alertText->Moving());
  EXPECT_TRUE(holder->alertText->gameObject().ActiveSelf());
}

TEST_F(Match3ControllerTest, HideUiAcceptsEveryTapAndDeliversNothing) {
  StartContainers(R"("hideUI": true, "tapeContainerCount": 3)");
  controller->StartLevel(0, Colors({0, 1, 2}));
  Tape* tape = PeeledTape(7);
  EXPECT_TRUE(controller->ReserveSpace(*tape, {}));
  EXPECT_TRUE(controller->ExistsTapeContainerFor(C(7)));
  EXPECT_TRUE(controller->ExistsSpaceFor(C(7)));
  kelvo::tween::Sequence delivery = controller->AddTape(*tape);
  EXPECT_TRUE(delivery.IsActive());
  EXPECT_FLOAT_EQ(delivery.Duration(), 0.f);
  EXPECT_EQ(holder->ReservedCount(), 0);
  EXPECT_EQ(HolderUsed(), 0);
  for (const auto& entry : controller->TapeContainers())
    EXPECT_EQ(entry.box->ReservedCount() + entry.box->TapeCount(), 0);
}

TEST_F(Match3ControllerTest, StartingALevelMidAnimationLosesNoBox) {
  StartContainers();
  controller->StartLevel(0, Colors({0, 1, 2, 3, 4}));
  ASSERT_TRUE(Settle());
  kelvo::tween::Sequence filling;
  for (int i = 0; i < 3; ++i)
    filling = Deliver(*PeeledTape(0, static_cast<float>(i)));
  Deliver(*PeeledTape(5));
  ASSERT_TRUE(controller->ReserveSpace(*PeeledTape(6), {}));
  // The full box is rising out of view, the holder's tape still flying.
  Run(filling.Duration() - 0.1f);
  ASSERT_TRUE(BoxAt(0)->Moving());

  // The old departure must neither move nor replace the box the new level takes from the pool.
  controller->StartLevel(1, Colors({0, 1, 2, 3}));
  Run(2.f);
  ExpectFreshBoxes({"C0", "C1", "C2", "-"});

  // A second start in the middle of the drop.
  for (int i = 0; i < 3; ++i)
    Deliver(*PeeledTape(0));
  Deliver(*PeeledTape(5));
  Run(0.1f);
  controller->StartLevel(1, Colors({4, 5, 6, 7}));
  Run(0.1f);
  controller->StartLevel(1, Colors({4, 5, 6, 7}));
  Run(2.f);
  ExpectFreshBoxes({"C4", "C5", "C6", "-"});
}

TEST_F(Match3ControllerTest, UnlockingReplacesTheLockedBoxWithTheNextColour) {
  StartContainers();
  controller->StartLevel(2, Colors({0, 1, 2, 3, 4}));
  ASSERT_TRUE(Settle());
  TapeContainer* locked = BoxInSlot(3);
  ASSERT_TRUE(locked && locked->Locked());

  // Without a reward popup (no game running) the offer ends at once, refused.
  std::vector<bool> results;
  EXPECT_TRUE(
      controller->TryUnlockTapeContainer([&](bool unlocked) { results.push_back(unlocked); }));
  EXPECT_EQ(results, std::vector<bool>{false});
  locked->OnUnlockBoxPopupClosed(false, [&](bool unlocked) { results.push_back(unlocked); });
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_EQ(BoxInSlot(3), locked);
  EXPECT_FALSE(controller->Animating());

  locked->OnUnlockBoxPopupClosed(true, [&](bool unlocked) { results.push_back(unlocked); });
  EXPECT_TRUE(controller->Animating());
  Run(0.25f);
  EXPECT_EQ(results.size(), 2u);
  Run(0.1f);
  EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
  ASSERT_NE(BoxInSlot(3), nullptr);
  EXPECT_FALSE(BoxInSlot(3)->Locked());
  EXPECT_EQ(BoxInSlot(3)->ColorSet(), C(3));
  EXPECT_TRUE(Settle());
  EXPECT_FALSE(controller->TryUnlockTapeContainer({}));

  // A level start during the rise: the box stays where the new level dealt it, and the old
  // offer's caller hears nothing more.
  controller->StartLevel(2, Colors({0, 1, 2, 3}));
  ASSERT_TRUE(Settle());
  BoxInSlot(3)->OnUnlockBoxPopupClosed(true, [&](bool unlocked) { results.push_back(unlocked); });
  Run(0.1f);
  controller->StartLevel(2, Colors({4, 5, 6, 7}));
  Run(1.f);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"C4", "C5", "C6", "locked"}));
  EXPECT_FLOAT_EQ(BoxInSlot(3)->rectTransform->AnchoredPosition().y, -600.f);
  EXPECT_EQ(results.size(), 3u);
}

}  // namespace
}  // namespace Pellora::testing

// The strip's flight from the board into a box, and the refusals of rolls and boxes.

#include "game/containers/ContainerFixture.h"

namespace Pellora::testing {
namespace {

class TapeRollTest : public ContainerFixture {
 protected:
  void SetUp() override {
    StartContainers();
    controller->StartLevel(0, Colors({0, 1, 2}));
    ASSERT_TRUE(Settle());
  }
  static void ExpectVector(const kelvo::Vector3& actual, const kelvo::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  }
};

struct StripCase {
  float tapeDegrees;
  kelvo::Vector3 up;     // the strip's up: back over the tape and towards the camera
  kelvo::Vector3 right;  // flipped when the strip would otherwise point upwards
};

TEST_F(TapeRollTest, StripStartsAsTheTapesPeeledStrip) {
  const float c = std::cos(36.f * kelvo::math::kDeg2Rad);
  const float s = std::sin(36.f * kelvo::math::kDeg2Rad);
  const std::vector<StripCase> cases = {
      {0.f, {0.f, -c, -s}, {1.f, 0.f, 0.f}},
      {90.f, {c, 0.f, -s}, {0.f, 1.f, 0.f}},
      {180.f, {0.f, c, -s}, {1.f, 0.f, 0.f}},
  };
  int colour = 0;
  for (const StripCase& sc : cases) {
    SCOPED_TRACE(sc.tapeDegrees);
    Tape* tape = PeeledTape(colour, 1.f, 2.f, sc.tapeDegrees);
    Deliver(*tape);
    TapeRoll* roll = BoxAt(static_cast<std::size_t>(colour))->tapeRolls[0].Get();
    ++colour;
    kelvo::Transform& strip = *roll->tapeTransform;
    EXPECT_EQ(strip.Parent(), &roll->transform());
    ExpectVector(strip.Position(), tape->transform().Position());
    ExpectVector(strip.Up(), sc.up);
    ExpectVector(strip.Right(), sc.right);
    EXPECT_NEAR(strip.LossyScale().x, tape->Width(), 1e-4f);
    EXPECT_NEAR(strip.LossyScale().y, tape->Length(), 1e-4f);
    EXPECT_TRUE(roll->Used());
    EXPECT_TRUE(roll->Arriving());
  }
}

TEST_F(TapeRollTest, FlightTimeGrowsWithTheDistanceToTheRoll) {
  struct Case {
    float distance;
    float flight;
  };
  const kelvo::Vector3 rollAt = BoxAt(0)->tapeRolls[0]->transform().Position();
  // Lift 0.02 s, flight, settle 0.05 s, winding 0.2 s.
  for (const Case c : {Case{0.f, 0.2f}, Case{3.f, 0.4f}, Case{6.f, 0.6f}, Case{12.f, 0.6f}}) {
    SCOPED_TRACE(c.distance);
    controller->StartLevel(0, Colors({0}));
    ASSERT_TRUE(Settle());
    Tape* tape = PeeledTape(0, rollAt.x, rollAt.y + c.distance);
    EXPECT_NEAR(Deliver(*tape).Duration(), 0.02f + c.flight + 0.05f + 0.2f, 1e-4f);
  }
}

TEST_F(TapeRollTest, StripWindsOntoTheRoll) {
  Deliver(*PeeledTape(0));
  TapeRoll* roll = BoxAt(0)->tapeRolls[0].Get();
  EXPECT_FALSE(roll->rollRenderer->gameObject().ActiveSelf());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(roll->Arriving());
  EXPECT_TRUE(roll->rollRenderer->gameObject().ActiveSelf());
  ExpectVector(roll->rollRenderer->transform().LocalScale(), roll->CompletedRollScale());
  ExpectVector(roll->CompletedRollScale(), {72.f, 10.f, 72.f});
  kelvo::Transform& strip = *roll->tapeTransform;
  EXPECT_NEAR(strip.LocalScale().y, 0.f, 1e-5f);
  ExpectVector(strip.LocalPosition(), {0.f, roll->CompletedTapePositionY(), 0.f});
  EXPECT_FLOAT_EQ(roll->CompletedTapePositionY(), 36.f);
  // Both faces share the front's own material, tinted with the tape colour.
  EXPECT_EQ(roll->tapeRendererBack->SharedMaterial(), roll->tapeRenderer->SharedMaterial());
  EXPECT_EQ(roll->tapeRenderer->GetColor(), C(0)->TapeColor());
  EXPECT_EQ(roll->rollRenderer->GetColor(), C(0)->TapeColor());
}

TEST_F(TapeRollTest, RefusalsLeaveEverythingAsItWas) {
  TapeContainer* box = BoxAt(0);
  TapeRoll* roll = box->tapeRolls[0].Get();
  EXPECT_FALSE(roll->LeaveTape().IsActive());  // "Cannot leave": empty

  for (int i = 0; i < 3; ++i)
    Deliver(*PeeledTape(0, static_cast<float>(i)));
  EXPECT_FALSE(roll->ArriveTape(C(1)).IsActive());  // "Already used"
  EXPECT_EQ(roll->ColorSet(), C(0));
  EXPECT_FALSE(box->Reserve());
  EXPECT_FALSE(box->AddTape(PeeledTape(0)).IsActive());  // "no more space"
  EXPECT_EQ(box->TapeCount(), 3);
  EXPECT_EQ(box->ReservedCount(), 0);

  // A holder with every usable roll in use refuses a delivery: "No more space".
  for (int i = 0; i < kHolderRolls; ++i)
    Deliver(*PeeledTape(5, static_cast<float>(i)));
  EXPECT_FALSE(holder->AddTape(*PeeledTape(5)).IsActive());
  TapeRoll* waiting = HolderRoll(0);
  EXPECT_TRUE(waiting->LeaveTape().IsActive());
  EXPECT_FALSE(waiting->CanPick());
  EXPECT_FALSE(waiting->LeaveTape().IsActive());  // "Cannot leave": already leaving
  EXPECT_TRUE(Settle());
  EXPECT_FALSE(waiting->Used());
}

}  // namespace
}  // namespace Pellora::testing

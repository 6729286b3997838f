// Peeling on a board without the game loop: no controller is asked for a place, and the level
// completes as soon as the last tape's peel has ended (there is no flight).

#include <cmath>
#include <string>
#include <vector>

#include "game/board/BoardFixture.h"
#include "kelvo/core/Log.h"
#include "support/LogCapture.h"

namespace Pellora {
namespace {

constexpr float kFreeFlap = 0.62831855f;
constexpr float kFrame = 1.f / 60.f;

// Seconds of a full peel of a tape 5 and 2 units long, and of the blocked 4-unit peel below,
// which stops 0.02 units short of the cover's edge at 2.25 (t = 0.5675).
constexpr float kFullPeel5 = 0.44794f;
constexpr float kFullPeel2 = 0.25412f;
constexpr float kBlockedPeel4 = 0.231558f;

class TapePeelTest : public testing::BoardFixture {
 protected:
  void Start(const std::string& settings = "") {
    StartBoard(std::string(R"("randomize":false)") + (settings.empty() ? "" : "," + settings));
  }
  /// Builds the level and starts play (no game manager).
  void Play() {
    level->Initialize({}, 0);
    level->StartPlaying();
  }
  static void Tap(Tape* t) { t->OnPointerDown(t->GetPositionAt(0.9f)); }
};

TEST_F(TapePeelTest, PeelDurationGrowsWithThePeeledLength) {
  struct Case {
    float length, from, to, seconds;
  };
  const Case cases[] = {
      {5.f, 1.f, 0.f, kFullPeel5},        {2.f, 1.f, 0.f, kFullPeel2},
      {4.f, 1.f, 0.5675f, kBlockedPeel4}, {10.f, 0.5f, 0.f, kFullPeel5},
      {20.f, 1.f, 0.f, 0.895098f},        {3.f, 0.2f, 0.2f, 0.05f},
  };
  Start();
  for (const Case& c : cases) {
    Tape* t = AddTape("TapeC0", 0.f, 0.f, c.length);
    EXPECT_NEAR(t->PeelDuration(c.from, c.to), c.seconds, 1e-5f)
        << c.length << " units from " << c.from << " to " << c.to;
  }
}

// The remembered duration answers for the pair and length asked now, never for earlier ones.
TEST_F(TapePeelTest, PeelSecondsFollowsThePairAndTheLength) {
  struct Case {
    float length, from, to;
  };
  const Case cases[] = {
      {5.f, 1.f, 0.f},  {5.f, 1.f, 0.f},   {5.f, 1.f, 0.5675f}, {5.f, 1.f, -0.f},
      {4.f, 1.f, -0.f}, {4.f, 0.5f, -0.f}, {20.f, 0.5f, 0.f},   {3.f, 0.2f, 0.2f},
  };
  Start();
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 5.f);
  Play();
  for (const Case& c : cases) {
    t->length = c.length;
    EXPECT_EQ(t->PeelSeconds(c.from, c.to), t->PeelDuration(c.from, c.to))
        << c.length << " units from " << c.from << " to " << c.to;
  }
}

TEST_F(TapePeelTest, FullPeelTakesTheWholeTapeOffAndReachesTheLevelAtItsEnd) {
  Start();
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 5.f, 0.f, 0.5f, /*meshes=*/true);
  kelvo::render::SpriteRenderer* arrow = AddArrow(t);
  Play();
  ASSERT_TRUE(t->CanRemove());
  ASSERT_TRUE(arrow->Enabled());

  Tap(t);
  // Decided at the tap: off the board, collider off, drawn above every resting tape.
  EXPECT_TRUE(t->Removed());
  EXPECT_TRUE(t->Removing());
  EXPECT_TRUE(t->Highlighted());
  EXPECT_FALSE(t->boxCollider->Enabled());
  EXPECT_EQ(t->meshRenderer->SortingOrder(), 1000);
  EXPECT_EQ(t->fadeMeshRenderer->SortingOrder(), 1001);
  EXPECT_EQ(arrow->SortingOrder(), 1002);
  EXPECT_FLOAT_EQ(t->PeelRadian(), 2.5132741f);

  // A second tap while peeling changes nothing.
  EXPECT_FALSE(t->Remove(t->GetPositionAt(0.5f)).has_value());

  const float d = kFullPeel5;
  const int frames = static_cast<int>(std::floor(d / kFrame));
  RunFrames(frames - 1);
  EXPECT_TRUE(t->Removing());
  EXPECT_GT(t->CurrentT(), 0.f);
  EXPECT_FALSE(arrow->Enabled());  // the strip points back over the tape
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);

  RunFrames(2);
  EXPECT_FALSE(t->Removing());
  EXPECT_FLOAT_EQ(t->CurrentT(), 0.f);
  EXPECT_EQ(t->meshFilter->SharedMesh(), nullptr);
  EXPECT_EQ(t->fadeMeshFilter->SharedMesh(), nullptr);
  EXPECT_FALSE(arrow->Enabled());
  EXPECT_TRUE(t->gameObject().ActiveSelf());  // only a cut deactivates it
  EXPECT_EQ(level->CurrentState(), Level::State::Completed);

  // A removed tape never peels again.
  Tap(t);
  EXPECT_FALSE(t->Removing());
}

TEST_F(TapePeelTest, BlockedPeelStopsShortOfTheCoverAndSpringsBackToRest) {
  Start();
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 4.f, 0.f, 0.5f, /*meshes=*/true);
  kelvo::render::SpriteRenderer* arrow = AddArrow(t);
  AddTape("TapeC1", 1.f, 2.f, 2.f, 90.f);  // across the middle, y from 1.75 to 2.25
  Play();
  ASSERT_FALSE(t->CanRemove());
  const float next = t->GetNextT();
  ASSERT_NEAR(next, 2.25f / 4.f, 1e-3f);
  const float targetT = next + 0.02f / 4.f;
  const float d = kBlockedPeel4;
  const float tipped = 2.5132742f + (1.f - targetT) * 0.31415927f;

  Tap(t);
  EXPECT_TRUE(t->Removing());
  EXPECT_FALSE(t->Removed());
  EXPECT_EQ(t->fadeMeshRenderer->SortingOrder(), 1001);
  EXPECT_TRUE(t->boxCollider->Enabled());

  float lowestT = 1.f, steepest = 0.f;
  int frames = 0;
  while (t->Removing() && frames < 200) {
    RunFrames(1);
    ++frames;
    lowestT = std::fmin(lowestT, t->CurrentT());
    steepest = std::fmax(steepest, t->PeelRadian());
  }
  EXPECT_NEAR(lowestT, targetT, 1e-5f);
  EXPECT_NEAR(steepest, tipped, 1e-4f);
  // Peel, 0.2 s of tipping, then the spring back over the peel's own duration.
  EXPECT_NEAR(frames * kFrame, 2.f * d + 0.2f, 2.f * kFrame);

  // Exactly at rest again, and never off the board.
  EXPECT_FLOAT_EQ(t->CurrentT(), 1.f);
  EXPECT_FLOAT_EQ(t->PeelRadian(), kFreeFlap);
  EXPECT_FALSE(t->Highlighted());
  EXPECT_FALSE(t->Removed());
  EXPECT_TRUE(arrow->Enabled());
  EXPECT_EQ(t->fadeMeshRenderer->SortingOrder(), 900);
  EXPECT_EQ(t->meshRenderer->SortingOrder(), 0);
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);

  // The same tap can be tried again.
  Tap(t);
  EXPECT_TRUE(t->Removing());
}

TEST_F(TapePeelTest, CoveredFlapOnlyFlashesTheHighlight) {
  Start();
  Tape* under = AddTape("TapeC0", 0.f, 0.f, 2.f, 0.f, 0.5f, /*meshes=*/true);
  AddTape("TapeC1", 0.f, 1.5f, 2.f);
  Play();
  ASSERT_TRUE(under->PeeledHidden());
  const auto restColors = under->TapeColors();

  EXPECT_FALSE(under->Remove(under->GetPositionAt(0.5f)).has_value());
  Tap(under);
  EXPECT_TRUE(under->Highlighted());
  EXPECT_FALSE(under->Removing());
  EXPECT_NE(under->TapeColors()[0], restColors[0]);

  RunFrames(11);  // 0.183 s
  EXPECT_TRUE(under->Highlighted());
  RunFrames(2);
  EXPECT_FALSE(under->Highlighted());
  EXPECT_EQ(under->TapeColors(), restColors);
  EXPECT_FLOAT_EQ(under->CurrentT(), 1.f);

  // A tap during the highlight restarts its 0.2 s.
  Tap(under);
  RunFrames(9);
  Tap(under);
  RunFrames(9);
  EXPECT_TRUE(under->Highlighted());
  RunFrames(4);
  EXPECT_FALSE(under->Highlighted());
}

TEST_F(TapePeelTest, RemovalFreesTheFlapsItCoveredAndLetsAnUncoveredPictureFall) {
  Start();
  Picture* picture = AddPicture("Picture", -1.f, -1.f, 1.f, 4.f);
  Tape* a = AddTape("TapeC0", 0.f, 0.f, 2.f, 0.f, 0.5f, /*meshes=*/true);
  kelvo::render::SpriteRenderer* arrowA = AddArrow(a);
  Tape* b = AddTape("TapeC1", 0.f, 1.5f, 2.f, 0.f, 0.5f, /*meshes=*/true);
  Play();
  ASSERT_THAT(Names(picture->OverStickables()), ::testing::ElementsAre("TapeC0", "TapeC1"));
  ASSERT_TRUE(a->PeeledHidden());
  EXPECT_EQ(arrowA->SortingOrder(), 2 * a->Order() + 1);  // under the tape over the flap

  Tap(b);
  RunSeconds(kFullPeel2 - 0.05f);
  // Still peeling: nothing under it knows yet.
  EXPECT_TRUE(a->PeeledHidden());
  EXPECT_EQ(a->OverStickables().size(), 1u);

  RunSeconds(0.1f);
  EXPECT_FALSE(b->Removing());
  EXPECT_TRUE(a->OverStickables().empty());
  EXPECT_FALSE(a->PeeledHidden());
  EXPECT_FLOAT_EQ(a->PeelRadian(), kFreeFlap);
  EXPECT_TRUE(arrowA->Enabled());
  EXPECT_EQ(arrowA->SortingOrder(), 901);
  EXPECT_TRUE(a->CanRemove());
  // The free flap shows the tape's back.
  EXPECT_EQ(a->PeeledColors()[0], Tape::ToColor32(a->ColorSet()->RollColor()));
  // The picture still lies under a.
  EXPECT_FALSE(picture->Removed());
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);

  Tap(a);
  RunSeconds(kFullPeel2 + 0.05f);
  EXPECT_TRUE(picture->Removed());
  EXPECT_EQ(level->CurrentState(), Level::State::Completed);
}

TEST_F(TapePeelTest, HideUiFadesTheTapeInPlaceAndTellsTheLevelAfterTheFade) {
  Start(R"("hideUI":true)");
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 5.f, 0.f, 0.5f, /*meshes=*/true);
  Play();
  Tap(t);
  RunSeconds(kFullPeel5 + kFrame);
  // The peel has ended; the cut-off strip fades out on the peeled-strip renderer.
  EXPECT_TRUE(t->Removing());
  EXPECT_EQ(t->CutT(), 0.f);
  ASSERT_NE(t->fadeMeshFilter->SharedMesh(), nullptr);
  EXPECT_EQ(t->fadeMeshFilter->SharedMesh()->VertexCount(), 4);
  EXPECT_TRUE(t->gameObject().ActiveSelf());
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);

  RunSeconds(0.075f);
  EXPECT_LT(t->FadeColors()[0].a, 200);
  EXPECT_LT(t->fadeMeshRenderer->transform().LocalPosition().z, -0.5f);

  RunSeconds(0.1f);
  EXPECT_FALSE(t->gameObject().ActiveSelf());
  EXPECT_FALSE(t->Removing());
  EXPECT_EQ(level->CurrentState(), Level::State::Completed);
}

TEST_F(TapePeelTest, RecordModeHoldsStillFirst) {
  Start(R"("recordMode":true)");
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 5.f, 0.f, 0.5f, /*meshes=*/true);
  Play();
  Tap(t);
  RunFrames(5);  // 0.083 s
  EXPECT_FLOAT_EQ(t->CurrentT(), 1.f);
  RunFrames(2);
  EXPECT_LT(t->CurrentT(), 1.f);
  RunSeconds(kFullPeel5 - 0.05f);
  EXPECT_TRUE(t->Removing());
  RunSeconds(0.1f);
  EXPECT_FALSE(t->Removing());
}

TEST_F(TapePeelTest, LowPeeledRatioKeepsTheArrowOff) {
  Start(R"("defaultPeeledRatio":0.05)");
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 5.f);
  kelvo::render::SpriteRenderer* arrow = AddArrow(t);
  Play();
  EXPECT_FALSE(arrow->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(arrow->transform().LocalScale().x, 1.f);  // 2 × width
}

TEST_F(TapePeelTest, DestroyingTheLevelMidPeelIsHarmless) {
  Start();
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 5.f, 0.f, 0.5f, /*meshes=*/true);
  Play();
  Tap(t);
  RunFrames(5);
  ASSERT_TRUE(t->Removing());
  const kelvo::Ref<Tape> tape(t);
  testing_support::LogCapture errors(kelvo::LogLevel::Error);
  kelvo::Destroy(levelObject);
  RunSeconds(1.f);  // the peel's callbacks find nothing and do nothing
  EXPECT_FALSE(tape);
  EXPECT_TRUE(errors.Messages().empty()) << errors.Messages().front();
}

}  // namespace
}  // namespace Pellora

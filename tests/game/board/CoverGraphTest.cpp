#include <numbers>

#include "game/board/BoardFixture.h"
#include "kelvo/core/FrameTime.h"

namespace Pellora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CoverGraphTest : public testing::BoardFixture {
 protected:
  void SetUp() override { StartBoard(R"("randomize":false)"); }
  void Build() { level->Initialize({}, 0); }
};

TEST_F(CoverGraphTest, StaggeredStackLinksNeighboursAndClosesOverTheChain) {
  // A under B under C; C does not touch A.
  Tape* a = AddTape("A", 0.f, 0.f, 2.f);
  Tape* b = AddTape("B", 0.f, 1.5f, 2.f);
  Tape* c = AddTape("C", 0.f, 3.f, 2.f);
  Build();

  EXPECT_EQ(a->Order(), 0);
  EXPECT_EQ(c->Order(), 2);
  EXPECT_THAT(Names(a->OverStickables()), ElementsAre("B"));
  EXPECT_THAT(Names(b->OverStickables()), ElementsAre("C"));
  EXPECT_THAT(c->OverStickables(), IsEmpty());
  EXPECT_THAT(Names(a->DependentStickables()), ElementsAre("B", "C"));
  EXPECT_THAT(Names(c->DependedStickables()), ElementsAre("A", "B"));
  EXPECT_THAT(Names(b->UnderStickables()), ElementsAre("A"));
  EXPECT_EQ(a->RemainDependentCount(), 2);
  EXPECT_EQ(c->DependedCount(), 2);

  // The flaps of A and B lie under the next tape; only C's stands free.
  EXPECT_TRUE(a->PeeledHidden());
  EXPECT_TRUE(b->PeeledHidden());
  EXPECT_FALSE(c->PeeledHidden());
  EXPECT_FLOAT_EQ(c->PeelRadian(), 0.62831855f);
  EXPECT_FALSE(a->CanRemove());
  EXPECT_TRUE(c->CanRemove());
  EXPECT_FLOAT_EQ(a->GetNextT(), 1.f);
  EXPECT_FLOAT_EQ(c->GetNextT(), 0.f);
}

TEST_F(CoverGraphTest, ProbesSizeTheColliderAndStopAPeelAtACrossingTape) {
  Tape* t = AddTape("TapeC0", 0.f, 0.f, 4.f);
  // Across the middle: turned 90 degrees, it runs from x = 1 to x = -1 at y = 2.
  Tape* across = AddTape("TapeC1", 1.f, 2.f, 2.f, 90.f);
  Build();

  const float flap = 0.5f * 0.12f * 0.809017f;
  EXPECT_NEAR(t->boxCollider->Size().y, 4.f + flap, 1e-6f);
  EXPECT_NEAR(t->boxCollider->Center().z, 0.25f * -0.0078125f, 1e-7f);
  EXPECT_NEAR(across->boxCollider->Center().z, 1.25f * -0.0078125f, 1e-7f);
  EXPECT_THAT(t->OverStickables().size(), 1u);
  EXPECT_FALSE(t->PeeledHidden());
  EXPECT_FALSE(t->CanRemove());
  // The sweep from the end meets the crossing tape's far edge, y = 2.25.
  EXPECT_NEAR(t->GetNextT(), 2.25f / 4.f, 1e-3f);
  EXPECT_NEAR(t->GetTAt({0.3f, 1.f, 0.f}), 0.25f, 1e-6f);
  EXPECT_NEAR(t->GetPositionAt(0.5f).y, 2.f, 1e-6f);

  // Once the crossing tape reports gone nothing over t stays.
  t->OnOverStickableRemoved(*across);
  EXPECT_THAT(t->OverStickables(), IsEmpty());
}

TEST_F(CoverGraphTest, TapePartlyOverAPictureIsFoundByTheDetector) {
  Tape* under = AddTape("Under", -0.5f, -0.5f, 1.f);
  Picture* picture = AddPicture("Picture", -1.f, -1.f, 1.f, 1.f);
  Tape* over = AddTape("Over", 0.5f, 0.f, 3.f);  // half of it lies beyond the picture
  Tape* beside = AddTape("Beside", 5.f, 0.f, 3.f);
  Build();

  EXPECT_THAT(Names(picture->OverStickables()), ElementsAre("Over"));
  EXPECT_THAT(Names(picture->UnderStickables()), ElementsAre("Under"));
  EXPECT_THAT(Names(under->DependentStickables()), ElementsAre("Picture", "Over"));
  EXPECT_THAT(Names(over->DependedStickables()), ElementsAre("Under", "Picture"));
  EXPECT_EQ(beside->DependedCount(), 0);
  EXPECT_THAT(beside->DependentStickables(), IsEmpty());
  // Depth placement and the detector's single use.
  EXPECT_NEAR(picture->meshCollider->transform().LocalPosition().z, 1.25f * -0.0078125f, 1e-7f);
  EXPECT_NEAR(picture->meshCollider->transform().LocalScale().z, 0.00390625f, 1e-9f);
  EXPECT_NEAR(picture->overlapDetector->transform().LocalPosition().z, -0.0078125f - 0.5f, 1e-6f);
  EXPECT_FALSE(picture->overlapDetector->gameObject().ActiveSelf());
  EXPECT_EQ(picture->meshRenderer->SortingOrder(), 2);
  EXPECT_FALSE(picture->meshCollider->IsTrigger());
  EXPECT_FALSE(picture->meshCollider->Convex());
  EXPECT_TRUE(picture->rigidbody->IsKinematic());
  EXPECT_FALSE(picture->Removed());
  EXPECT_TRUE(kelvo::physics::PhysicsWorld::Current()->AutoSimulation());
}

TEST_F(CoverGraphTest, PictureFallsWhenItsLastCoverGoesAndFreesWhatLiesUnder) {
  Tape* under = AddTape("Under", -0.5f, -0.5f, 1.f);
  Picture* bottom = AddPicture("Bottom", -1.f, -1.f, 1.f, 1.f);
  Picture* top = AddPicture("Top", -0.8f, -0.8f, 0.8f, 0.8f);
  Tape* first = AddTape("First", 0.f, -0.5f, 1.f);
  Tape* second = AddTape("Second", 0.3f, -0.5f, 1.f);
  Build();
  ASSERT_THAT(Names(top->OverStickables()), ElementsAre("First", "Second"));
  ASSERT_THAT(Names(bottom->OverStickables()), ElementsAre("Top", "First", "Second"));

  top->OnOverStickableRemoved(*first);
  EXPECT_FALSE(top->Removed());  // Second still lies over it

  bottom->OnOverStickableRemoved(*first);
  bottom->OnOverStickableRemoved(*second);
  EXPECT_FALSE(bottom->Removed());  // Top still lies over it
  top->OnOverStickableRemoved(*second);

  // The chain falls within the one call: top, then the bottom picture it was the last cover of.
  for (Picture* p : {top, bottom}) {
    SCOPED_TRACE(p->gameObject().Name());
    EXPECT_TRUE(p->Removed());
    EXPECT_EQ(p->meshRenderer->SortingOrder(), 1000);
    EXPECT_EQ(p->gameObject().Layer(), kelvo::Layers::kFalling);
    EXPECT_EQ(p->meshCollider->gameObject().Layer(), kelvo::Layers::kFalling);
    EXPECT_TRUE(p->meshCollider->Convex());
    EXPECT_FLOAT_EQ(p->meshCollider->transform().LocalPosition().z, -0.001953125f);
    EXPECT_FALSE(p->rigidbody->IsKinematic());
    EXPECT_TRUE(p->rigidbody->UseGravity());
    const kelvo::Vector3 spin = p->rigidbody->AngularVelocity();
    constexpr float pi = std::numbers::pi_v<float>;
    EXPECT_GE(spin.x, -1.5f * pi);
    EXPECT_LE(spin.x, -0.5f * pi);
    EXPECT_FLOAT_EQ(spin.y, 0.f);
    EXPECT_LE(std::fabs(spin.z), pi);
  }
  EXPECT_THAT(under->OverStickables(), IsEmpty());
  EXPECT_EQ(under->RemainDependentCount(), 2);  // the tapes themselves are still on the board

  // A late notification does not start a second fall.
  const kelvo::Vector3 spin = top->rigidbody->AngularVelocity();
  top->OnOverStickableRemoved(*first);
  EXPECT_EQ(top->rigidbody->AngularVelocity(), spin);

  for (int i = 0; i < 19; ++i)
    engine_->Step(0.1f);
  EXPECT_TRUE(top->gameObject().ActiveSelf());
  for (int i = 0; i < 3; ++i)
    engine_->Step(0.1f);
  EXPECT_FALSE(top->gameObject().ActiveSelf());
  EXPECT_FALSE(bottom->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace Pellora

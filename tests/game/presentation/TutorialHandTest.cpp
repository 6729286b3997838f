#include "game/presentation/TutorialHand.h"

#include <cmath>

#include "game/GameFixture.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/tween/Tweens.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/RectTransform.h"

namespace Pellora {
namespace {

using kelvo::Vector2;
using kelvo::Vector3;

constexpr float kStep = 1.f / 64.f;  // exact in binary: times add up without drift

// The hand on an overlay canvas (its world coordinates are screen pixels), with plain sprites of
// distinct sizes so the one shown can be told apart.
class TutorialHandTest : public testing::GameFixture {
 protected:
  void SetUp() override {
    StartEngine();
    kelvo::GameObject* c = kelvo::GameObject::Create("Canvas");
    kelvo::ui::RectTransform::AddTo(*c);
    c->AddComponent<kelvo::ui::Canvas>();

    kelvo::GameObject* handObject = kelvo::GameObject::Create("Hand", &c->transform());
    rect = kelvo::ui::RectTransform::AddTo(*handObject);
    auto* image = handObject->AddComponent<kelvo::ui::Image>();
    kelvo::GameObject* ringObject = kelvo::GameObject::Create("Ring", &c->transform());
    kelvo::ui::RectTransform::AddTo(*ringObject);
    ring = ringObject->AddComponent<kelvo::ui::Image>();

    hand = kelvo::GameObject::Create("TutorialHand")->AddComponent<TutorialHand>();
    hand->image = image;
    hand->effectImage = ring;
    hand->tapSprite1 = kelvo::render::Sprite::Plain(100, 120);
    hand->tapSprite2 = kelvo::render::Sprite::Plain(100, 110);
    hand->dragSprite = kelvo::render::Sprite::Plain(90, 90);
    hand->Stop();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      engine_->Step(kStep);
  }
  /// Steps whole frames until `seconds` more have passed.
  void Run(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / kStep - 1e-4f));
    for (int i = 0; i < frames; ++i)
      engine_->Step(kStep);
  }
  const kelvo::render::Sprite* Shown() const { return hand->image->GetSprite().get(); }
  bool RingShown() const { return ring->gameObject().ActiveSelf(); }
  Vector3 HandPosition() const { return rect->Position(); }

  TutorialHand* hand = nullptr;
  kelvo::ui::RectTransform* rect = nullptr;
  kelvo::ui::Image* ring = nullptr;
};

TEST_F(TutorialHandTest, LoopingTapRaisesThenPressesWithAGrowingFadingRing) {
  hand->PlayTap({300.f, 400.f});
  EXPECT_TRUE(hand->Playing());
  EXPECT_TRUE(RingShown());
  EXPECT_EQ(rect->Pivot(), Vector2(0.1f, 0.5f));
  EXPECT_EQ(HandPosition(), Vector3(300.f, 400.f, 0.f));
  EXPECT_EQ(rect->SizeDelta(), Vector2(100.f, 120.f));  // the raised sprite at its own size

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    Run(0.25f);
    EXPECT_EQ(Shown(), hand->tapSprite1.get());
    EXPECT_FLOAT_EQ(ring->transform().LocalScale().x, 0.f);
    Run(0.5f);  // 0.25 s into the press: linear alpha half way, out-circ scale further
    EXPECT_EQ(Shown(), hand->tapSprite2.get());
    EXPECT_NEAR(ring->GetColor().a, 0.35f, 0.02f);
    EXPECT_NEAR(ring->transform().LocalScale().x, std::sqrt(1.f - 0.25f), 0.03f);
    EXPECT_FLOAT_EQ(ring->transform().LocalScale().z, 1.f);
    Run(0.25f);  // the pass ends, the next starts raised
  }
  EXPECT_TRUE(hand->CurrentTween().IsActive());
}

TEST_F(TutorialHandTest, PlayTapAgainRestartsOneSequenceAtTheNewPoint) {
  kelvo::tween::Tween first = hand->PlayTap({100.f, 100.f});
  Run(0.6f);
  kelvo::tween::Tween second = hand->PlayTap({500.f, 700.f});
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(HandPosition(), Vector3(500.f, 700.f, 0.f));
  Run(0.25f);
  EXPECT_EQ(Shown(), hand->tapSprite1.get());  // restarted from its beginning
}

TEST_F(TutorialHandTest, SingleTapShowsPressedThenCallsBackThenHides) {
  // Steps of 1/64 s: the callback comes on the first step past its time, the press ends on the
  // first step past its end.
  struct Case {
    bool displayAlways;
    int callbackStep;  // 0.1 s (7 steps) for the hint, at once (1 step) with display always
    int endStep;       // 0.4 s (26 steps) and 0.3 s (20 steps)
    bool visibleAfter;
  };
  for (const Case& c : {Case{false, 7, 26, false}, Case{true, 1, 20, true}}) {
    SCOPED_TRACE(c.displayAlways ? "display always" : "hint");
    hand->SetDisplayAlways(c.displayAlways);
    int calls = 0;
    hand->PlayTapOnce({200.f, 300.f}, [&] { ++calls; });
    EXPECT_EQ(HandPosition(), Vector3(200.f, 300.f, 0.f));

    engine_->Step(kStep);
    EXPECT_TRUE(hand->Playing());
    EXPECT_EQ(Shown(), hand->tapSprite2.get());
    Steps(c.callbackStep - 2);
    EXPECT_EQ(calls, c.callbackStep == 1 ? 1 : 0);
    Steps(c.callbackStep == 1 ? 0 : 1);
    EXPECT_EQ(calls, 1);

    Steps(c.endStep - 1 - c.callbackStep);
    EXPECT_TRUE(hand->Playing());
    EXPECT_EQ(Shown(), hand->tapSprite2.get());
    Steps(1);
    EXPECT_EQ(hand->Playing(), c.visibleAfter);
    EXPECT_EQ(Shown(), c.displayAlways ? hand->tapSprite1.get() : hand->tapSprite2.get());
    EXPECT_FALSE(hand->CurrentTween().IsActive());
    Steps(30);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(TutorialHandTest, StopEndsTheLoopAndHidesUnlessDisplayedAlways) {
  for (const bool always : {false, true}) {
    SCOPED_TRACE(always);
    hand->SetDisplayAlways(always);
    kelvo::tween::Tween loop = hand->PlayTap({100.f, 100.f});
    Run(0.7f);
    ASSERT_TRUE(RingShown());
    hand->Stop();
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(loop.IsActive());
    EXPECT_EQ(hand->Playing(), always);
  }
}

TEST_F(TutorialHandTest, DisplayAlwaysShowsTheRaisedHandAtTheOrigin) {
  hand->MoveTo({50.f, 60.f});
  hand->SetDisplayAlways(true);
  EXPECT_TRUE(hand->Playing());
  EXPECT_EQ(HandPosition(), Vector3(0.f, 0.f, 0.f));
  EXPECT_EQ(Shown(), hand->tapSprite1.get());
  hand->SetDisplayAlways(false);
  EXPECT_FALSE(hand->Playing());
}

TEST_F(TutorialHandTest, DragLoopsFromStartToEndAndMoveToKeepsThePivot) {
  hand->PlayDrag({100.f, 200.f}, {700.f, 200.f});
  EXPECT_EQ(rect->Pivot(), Vector2(0.45f, 0.9f));
  EXPECT_EQ(Shown(), hand->dragSprite.get());
  EXPECT_EQ(rect->SizeDelta(), Vector2(90.f, 90.f));
  EXPECT_EQ(HandPosition(), Vector3(100.f, 200.f, 0.f));  // the start applied at once
  Steps(58);                                              // 0.906 s of 1.8, in-out-quad
  EXPECT_NEAR(
      HandPosition().x,
      100.f + 600.f * kelvo::tween::Evaluate(kelvo::tween::Ease::InOutQuad, (58.f / 64.f) / 1.8f),
      1e-2f);
  EXPECT_FLOAT_EQ(HandPosition().y, 200.f);
  Steps(57);  // 1.797 s: nearly there
  EXPECT_GT(HandPosition().x, 699.f);
  Steps(2);  // a new pass has restarted at the start
  EXPECT_LT(HandPosition().x, 101.f);

  hand->MoveTo({10.f, 20.f});
  EXPECT_EQ(rect->Pivot(), Vector2(0.45f, 0.9f));
  EXPECT_TRUE(hand->CurrentTween().IsActive());
}

}  // namespace
}  // namespace Pellora

// Sequence placement and play: Append/Join/Insert/Prepend/intervals, callbacks, nesting,
// chaining on one property, loops, kill and links.

#include "TweenTestSupport.h"

namespace tweentest {
namespace {

using namespace kelvo;
using namespace kelvo::tween;

class SequenceTest : public TweenTest {
 protected:
  float a_ = 0.f;
  float b_ = 0.f;
  // Linear easing makes the value proportional to play time, so the expected numbers below are
  // plain fractions. The accessors keep the raw pointer, so the float has to outlive the tween.
  Tween Linear(float* v, float end, float duration) {
    return To([v] { return *v; }, [v](float x) { *v = x; }, end, duration).SetEase(Ease::Linear);
  }
};

TEST_F(SequenceTest, PlacementOfItems) {
  struct Case {
    const char* name;
    std::function<void(Sequence&)> build;
    float duration;
    Names calls;  // callbacks in firing order
  };
  // The rows differ in how items are placed, and the duration is the end of whichever item
  // finishes last. In the nested delay row the gap counts once, not per loop: 0.25 + 2 * 0.5 =
  // 1.25.
  const std::vector<Case> cases = {
      {"AppendThenJoinStartsWithTheLastItem",
       [this](Sequence& s) {
         s.Append(Linear(&a_, 1.f, 0.5f));
         s.Append(Linear(&b_, 1.f, 0.25f));
         // Runs from 0.5 to 1.25 and so outlasts b, which ends at 0.75; this sets the total.
         s.Join(Linear(&a_, 2.f, 0.75f));  // starts at 0.5 with b
       },
       1.25f,
       {}},
      {"JoinAfterIntervalStartsAtTheInterval",
       [this](Sequence& s) {
         s.Append(Linear(&a_, 1.f, 0.5f));
         // The interval occupies 0.5 to 0.75 and counts as the last item, so the joined tween ends
         // at 0.5 + 0.5 = 1.0.
         s.AppendInterval(0.25f);
         s.Join(Linear(&b_, 1.f, 0.5f));  // at 0.5, not 0
       },
       1.0f,
       {}},
      {"NestedDelayBecomesAGap",
       [this](Sequence& s) { s.Append(Linear(&a_, 1.f, 0.5f).SetDelay(0.25f).SetLoops(2)); },
       1.25f,
       {}},
      {"InsertGrowsAndPrependShifts",
       [this](Sequence& s) {
         // Ends at 1.5. The two prepends below push it back by 0.25 each, which gives 2.0.
         s.Insert(1.f, Linear(&a_, 1.f, 0.5f));
         s.PrependInterval(0.25f);
         s.Prepend(Linear(&b_, 1.f, 0.25f));
       },
       2.0f,
       {}},
      {"CallbacksInTimeThenInsertionOrder",
       [this](Sequence& s) {
         s.AppendCallback(Note("first at 0"));
         s.InsertCallback(0.5f, Note("at 0.5"));
         s.InsertCallback(0.25f, Note("at 0.25"));
         // Joins the item added last, the callback at 0.25, not the one latest in time at 0.5.
         s.JoinCallback(Note("joined at 0.25"));
         s.InsertCallback(0.f, Note("second at 0"));
       },
       0.5f,
       {"first at 0", "second at 0", "at 0.25", "joined at 0.25", "at 0.5"}},
  };
  for (const Case& c : cases) {
    log_.clear();
    Sequence s = MakeSequence();
    c.build(s);
    EXPECT_FLOAT_EQ(s.Duration(), c.duration) << c.name;
    // No frame is stepped: Complete itself has to fire the callbacks it jumps over, in time order.
    s.Complete();
    EXPECT_EQ(log_, c.calls) << c.name;
  }
}

TEST_F(SequenceTest, AppendedTweensOnOnePropertyChain) {
  Sequence s = MakeSequence();
  s.Append(Linear(&a_, 4.f, 0.5f));
  s.Append(Linear(&a_, 2.f, 0.5f));  // starts from 4, read when the play head reaches it
  // Joined at 0.5 with b's own delay on top, so b moves from 0.75 to 1.0 and is halfway at 0.875.
  s.Join(Linear(&b_, 1.f, 0.25f).SetDelay(0.25f));
  RunTo(0.25);
  EXPECT_FLOAT_EQ(a_, 2.f);
  // Halfway through the second tween: 4 + (2 - 4) * 0.5 = 3. A start value read at creation would
  // be 0 and give 1.
  RunTo(0.75);
  EXPECT_FLOAT_EQ(a_, 3.f);
  EXPECT_FLOAT_EQ(b_, 0.f) << "inside the join's gap";
  RunTo(0.875);
  EXPECT_FLOAT_EQ(b_, 0.5f);
}

TEST_F(SequenceTest, JumpingPastANestedTweenSetsItsEnd) {
  Sequence s = MakeSequence();
  s.Append(Linear(&a_, 3.f, 0.125f).OnComplete(Note("nested complete")));
  s.Append(Linear(&b_, 5.f, 0.125f));
  s.AppendCallback(Note("end"));
  // One step passes both tweens and the callback at 0.25, so no frame lands inside either tween.
  engine_.Step(0.3f);
  EXPECT_FLOAT_EQ(a_, 3.f);
  EXPECT_FLOAT_EQ(b_, 5.f);
  EXPECT_EQ(log_, (Names{"nested complete", "end"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedTweensAreOwnedAndKilledWithTheSequence) {
  Tween inner = Linear(&a_, 1.f, 1.f).OnKill(Note("inner kill")).OnComplete(Note("inner done"));
  Sequence s = MakeSequence();
  s.Append(inner);
  s.OnKill(Note("sequence kill")).OnComplete(Note("sequence done"));
  EXPECT_TRUE(inner.IsNested());
  RunTo(0.25);
  inner.Kill();  // refused: the sequence owns it
  // Refused like the kill: a_ stays at 0.25 instead of jumping to 1, and "inner done" is not
  // logged.
  inner.Complete();
  EXPECT_TRUE(inner.IsActive());
  EXPECT_FLOAT_EQ(a_, 0.25f);
  // Killing leaves values where they are and fires no completion. The nested kill callback comes
  // before the sequence's own.
  s.Kill();
  EXPECT_FALSE(inner.IsActive());
  EXPECT_EQ(log_, (Names{"inner kill", "sequence kill"}));
  EXPECT_FLOAT_EQ(a_, 0.25f);
}

TEST_F(SequenceTest, RefusesStartedTweensAndChangesAfterStart) {
  Tween running = Linear(&a_, 1.f, 1.f);
  // One frame is enough to start the tween, and a started tween can no longer be nested.
  Frames(1);
  Sequence s = MakeSequence();
  s.Append(running);
  EXPECT_FALSE(running.IsNested());
  s.AppendInterval(1.f);
  // Starts the sequence, which fixes its contents: the append below would otherwise raise the
  // duration to 2.
  Frames(1);
  s.Append(Linear(&b_, 1.f, 1.f));
  EXPECT_FLOAT_EQ(s.Duration(), 1.f);
}

TEST_F(SequenceTest, LinkedObjectDestroyedMidSequence) {
  GameObject* go = Object();
  Sequence s = MakeSequence();
  s.Append(LocalMoveX(go->transform(), 1.f, 0.5f).SetEase(Ease::Linear));
  s.AppendCallback(Note("half"));
  s.Append(LocalMoveX(go->transform(), 2.f, 0.5f));
  s.SetLink(*go).OnComplete(Note("complete")).OnKill(Note("kill"));
  RunTo(0.25);
  Destroy(go);  // pending until the end of the next frame; the link sees it at once
  Frames(1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(log_, (Names{"kill"}));
  // 40 frames are 0.625 s, well past the 0.5 mark where "half" would have fired had the sequence
  // survived.
  Frames(40);
  EXPECT_EQ(log_, (Names{"kill"}));
}

TEST_F(SequenceTest, KillFromInsideANestedCallback) {
  Sequence s = MakeSequence();
  // Both callbacks sit at time 0 and are due in the same frame, so the kill has to stop the walk
  // through the items at once, before "after" and the tween.
  s.AppendCallback([&] { s.Kill(); });
  s.AppendCallback(Note("after"));
  s.Append(Linear(&a_, 1.f, 1.f));
  s.OnKill(Note("kill"));
  Frames(1);
  EXPECT_EQ(log_, (Names{"kill"}));
  EXPECT_EQ(a_, 0.f);
}

TEST_F(SequenceTest, CompleteFromInsideItsOwnCallbackJumpsToTheEnd) {
  Sequence s = MakeSequence();
  // Called while the sequence is updating. The remaining items still play out once: a_ reaches 1
  // after a single 1/64 s frame, and "end" precedes "complete".
  s.AppendCallback([&] { s.Complete(); });
  s.Append(Linear(&a_, 1.f, 1.f));
  s.AppendCallback(Note("end"));
  s.OnComplete(Note("complete"));
  Frames(1);
  EXPECT_EQ(a_, 1.f);
  EXPECT_EQ(log_, (Names{"end", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LoopingSequenceReplaysCallbacksAndRewinds) {
  Sequence s = MakeSequence();
  s.AppendCallback(Note("begin"));
  s.Append(Linear(&a_, 1.f, 0.5f));
  s.AppendCallback(Note("end"));
  s.SetLoops(3).OnStepComplete(Note("step"));
  // A cycle lasts 0.5 s, so 0.75 is halfway through the second one.
  RunTo(0.75);
  EXPECT_FLOAT_EQ(a_, 0.5f) << "second cycle restarts from the start value";
  RunTo(1.5);
  EXPECT_EQ(log_, (Names{"begin", "end", "step", "begin", "end", "step", "begin", "end", "step"}));
  EXPECT_FLOAT_EQ(a_, 1.f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequenceInALoop) {
  Sequence inner = MakeSequence();
  inner.AppendCallback(Note("inner"));
  inner.Append(Linear(&a_, 1.f, 0.25f));
  Sequence outer = MakeSequence();
  outer.AppendInterval(0.25f);
  outer.Append(inner);
  outer.SetLoops(2);
  RunTo(0.375);
  EXPECT_FLOAT_EQ(a_, 0.5f);
  // The second cycle starts at 0.5 and opens with the 0.25 s interval. At 0.625 the inner sequence
  // has not begun again, so the 0 comes from the rewind alone.
  RunTo(0.625);
  EXPECT_FLOAT_EQ(a_, 0.f) << "rewound with the outer cycle";
  RunTo(1.0);
  EXPECT_EQ(log_, (Names{"inner", "inner"}));
  EXPECT_FLOAT_EQ(a_, 1.f);
}

}  // namespace
}  // namespace tweentest

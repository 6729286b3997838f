// Single tweens: start values, clocks, callbacks, kill and complete, links, handles.

#include "TweenTestSupport.h"

#include "kelvo/routine/RoutineScheduler.h"

namespace tweentest {
namespace {

using namespace kelvo;
using namespace kelvo::tween;

class SingleTween : public TweenTest {
 protected:
  float x_ = 0.f;
  // Sets no ease, so tests that expect proportional values add Ease::Linear themselves.
  Tween ToX(float end, float duration) {
    return To([this] { return x_; }, [this](float v) { x_ = v; }, end, duration);
  }
};

TEST_F(SingleTween, AdvancesInTheFrameItWasMadeAndDefaultsToOutQuad) {
  ToX(1.f, 1.f);
  // Exactly 32 frames. If the first frame did not count, t would be 31/64 and the value about
  // 0.734.
  RunTo(0.5);
  EXPECT_FLOAT_EQ(x_, 0.75f);  // -t(t - 2) at t = 0.5
}

TEST_F(SingleTween, ToReadsStartAtFirstUpdateAfterDelay) {
  ToX(10.f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart(Note("start"));
  RunTo(0.25);
  EXPECT_TRUE(log_.empty());
  x_ = 4.f;  // changed during the delay
  // The delay has just run out: the start value is read here, at position 0, so x_ keeps the 4 set
  // meanwhile.
  RunTo(0.5);
  EXPECT_FLOAT_EQ(x_, 4.f);
  EXPECT_EQ(log_, (Names{"start"}));
  // Halfway through the 0.5 s that follow the delay: 4 + (10 - 4) * 0.5 = 7.
  RunTo(0.75);
  EXPECT_FLOAT_EQ(x_, 7.f);
}

TEST_F(SingleTween, FromAppliesAtOnceAndEndsAtCurrentValue) {
  x_ = 3.f;
  // From swaps the roles: 8 becomes the start and the current 3 the end, so the midpoint is 5.5.
  ToX(8.f, 1.f).From().SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(x_, 8.f) << "start applied before any update";
  RunTo(0.5);
  EXPECT_FLOAT_EQ(x_, 5.5f);
  RunTo(1.0);
  EXPECT_FLOAT_EQ(x_, 3.f);
}

TEST_F(SingleTween, RelativeEndIsComputedFromTheStartAtFirstUpdate) {
  x_ = 1.f;
  ToX(2.f, 0.5f).SetRelative().SetDelay(0.25f);
  // Changed during the delay, so the end is 5 + 2 = 7. Adding to the value at creation would give
  // 3.
  x_ = 5.f;
  RunTo(1.0);
  EXPECT_FLOAT_EQ(x_, 7.f);
}

TEST_F(SingleTween, TimeScaleZeroFreezesOnlyScaledTweens) {
  float unscaled = 0.f;
  ToX(1.f, 1.f).SetEase(Ease::Linear).OnStart(Note("scaled start"));
  // SetUpdate(true) puts this tween on the unscaled clock, so it keeps running while the time
  // scale is 0.
  To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Tween call = DelayedCall(0.1f, Note("scaled call"));
  engine_.Time().SetTimeScale(0.f);
  // RunTo measures unscaled time, so it still finishes with the time scale at 0.
  RunTo(0.5);
  EXPECT_EQ(x_, 0.f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  EXPECT_TRUE(log_.empty()) << "a zero step fires nothing";
  EXPECT_TRUE(call.IsActive());
  engine_.Time().SetTimeScale(1.f);
  // Adds 0.25 s of scaled time, the first the scaled tween sees. That also covers the delayed
  // call's 0.1 s.
  RunTo(0.75);
  EXPECT_FLOAT_EQ(x_, 0.25f);
  EXPECT_EQ(log_, (Names{"scaled start", "scaled call"}));
}

TEST_F(SingleTween, CallbackOrderWithinOneUpdate) {
  ToX(1.f, 0.25f)
      .SetLoops(2)
      .OnStart(Note("start"))
      .OnUpdate(Note("update"))
      .OnStepComplete(Note("step"))
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  RunTo(1.0);  // one frame would be enough; crossing both cycles in one step fires both steps
  EXPECT_EQ(log_.front(), "start");
  // The number of "update" entries depends on the frame count, so the test looks at the first
  // entry and the last four. The final frame has to report update, step, complete and kill in that
  // order.
  const Names tail(log_.end() - 4, log_.end());
  EXPECT_EQ(tail, (Names{"update", "step", "complete", "kill"}));
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "step"), 2);
}

// One way of ending a running tween, with the value and callbacks it must leave behind.
struct EndCase {
  const char* name;
  bool complete;  // Complete() or Kill(true) vs Kill()
  bool viaKill;
  float value;
  Names calls;
};

// Ends the same tween at the same moment in different ways, so the rows differ just in the ending.
class KillOrComplete : public SingleTween, public ::testing::WithParamInterface<EndCase> {};

TEST_P(KillOrComplete, CallbackOrderAndValue) {
  const EndCase c = GetParam();
  Tween t = ToX(10.f, 1.f)
                .SetEase(Ease::Linear)
                .SetLoops(2)
                .OnStart(Note("start"))
                .OnStepComplete(Note("step"))
                .OnComplete(Note("complete"))
                .OnKill(Note("kill"));
  // A quarter into the first of two cycles: x_ is 2.5, the value a plain kill must keep.
  RunTo(0.25);
  // Drops the "start" already logged, so what follows comes from the ending alone. Completing from
  // the first cycle finishes two cycles, hence two "step" entries.
  log_.clear();
  if (c.viaKill) {
    t.Kill(c.complete);
  } else {
    t.Complete();
  }
  EXPECT_FLOAT_EQ(x_, c.value);
  EXPECT_EQ(log_, c.calls);
  EXPECT_FALSE(t.IsActive());
  // Further frames must neither move the value nor repeat a callback.
  RunTo(0.5);
  EXPECT_FLOAT_EQ(x_, c.value) << "no update after the end";
  EXPECT_EQ(log_, c.calls);
}

// The row's name becomes the test's name suffix, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Ends, KillOrComplete,
    ::testing::Values(EndCase{"Kill", false, true, 2.5f, {"kill"}},
                      EndCase{
                          "KillCompleting", true, true, 10.f, {"step", "step", "complete", "kill"}},
                      EndCase{"Complete", true, false, 10.f, {"step", "step", "complete", "kill"}}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(SingleTween, CompleteWithoutAutoKillStaysAliveAtItsEnd) {
  Tween t = ToX(1.f, 1.f).SetAutoKill(false).OnKill(Note("kill"));
  // With auto-kill off, completing leaves the tween alive and the kill callback unfired until Kill
  // is called.
  t.Complete();
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(log_.empty());
  t.Kill();
  EXPECT_EQ(log_, (Names{"kill"}));
}

TEST_F(SingleTween, ZeroDurationCompletesOnFirstUpdate) {
  Tween t = ToX(5.f, 0.f).OnComplete(Note("complete"));
  // Even without a duration nothing is written at creation; the first update sets the end value
  // and completes.
  EXPECT_EQ(x_, 0.f);
  Frames(1);
  EXPECT_EQ(x_, 5.f);
  EXPECT_EQ(log_, (Names{"complete"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(SingleTween, EndlessLoopNeverCompletesAndRestartsEachCycle) {
  Tween t = ToX(1.f, 0.25f).SetEase(Ease::Linear).SetLoops(-1).OnComplete(Note("complete"));
  // 2.125 / 0.25 = 8.5 cycles: eight are complete and the ninth is halfway, at 0.5.
  RunTo(2.125);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(t.CompletedLoops(), 8);
  EXPECT_FLOAT_EQ(x_, 0.5f);
  t.Complete();
  EXPECT_TRUE(t.IsActive()) << "an endless tween cannot be completed";
}

TEST_F(SingleTween, YoyoPlaysOddCyclesBackwards) {
  ToX(1.f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  RunTo(0.75);
  EXPECT_FLOAT_EQ(x_, 0.5f);
  // The second cycle runs back from 1 to 0 and ends at the start value. At 0.75 a restarting loop
  // would show 0.5 as well; the end tells the two apart.
  RunTo(1.0);
  EXPECT_FLOAT_EQ(x_, 0.f);
}

TEST_F(SingleTween, KillInsideAnotherCallbackTakesEffectAtOnce) {
  float y = 0.f;
  // Declared before the killer so its callback can capture the handle, but filled in after it,
  // which puts the victim later in the update order.
  Tween victim;
  ToX(1.f, 1.f).OnUpdate([&] { victim.Kill(); });  // made first: updates first
  victim = To([&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f)
               .OnUpdate(Note("victim update"))
               .OnKill(Note("victim kill"));
  // The victim dies in the frame of its first update, before its turn: its setter and update
  // callback must not run.
  Frames(1);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(y, 0.f);
  EXPECT_EQ(log_, (Names{"victim kill"}));
}

TEST_F(SingleTween, KillingItselfInUpdateStopsTheRestOfTheUpdate) {
  Tween t;
  // With zero duration the first update would also complete the tween. The kill inside OnUpdate
  // has to suppress that completion.
  t = ToX(1.f, 0.f).OnUpdate([&] { t.Kill(); }).OnComplete(Note("complete")).OnKill(Note("kill"));
  Frames(1);
  EXPECT_EQ(log_, (Names{"kill"}));
}

TEST_F(SingleTween, TweenMadeInsideACallbackFirstAdvancesNextFrame) {
  float y = 0.f;
  Tween later;
  // Fires in the first frame, while the update pass is still running. The tween made here must
  // wait for the next pass.
  DelayedCall(0.f, [&] {
    later = To([&] { return y; }, [&](float v) { y = v; }, 1.f, 4 * kStep)
                .SetEase(Ease::Linear)
                .OnStart(Note("later start"));
  });
  Frames(1);
  EXPECT_TRUE(later.IsActive());
  EXPECT_TRUE(log_.empty());
  // The first frame that advances the new tween: one of its four steps, so y is 0.25.
  Frames(1);
  EXPECT_FLOAT_EQ(y, 0.25f);
}

TEST_F(SingleTween, DeadHandlesDoNothingAndSlotsAreReused) {
  Tween first = ToX(1.f, 1.f);
  first.Kill();
  Frames(1);  // the slot is recycled at the end of the phase
  Tween second = ToX(2.f, 1.f).SetEase(Ease::Linear);
  EXPECT_EQ(second.Index(), first.Index());
  // The dead handle has the same index as the live tween, so acting on the index alone would make
  // second endless and kill it.
  first.SetEase(Ease::InBack).SetLoops(-1).Kill();  // all ignored
  EXPECT_TRUE(second.IsActive());
  // One frame passed before second was made, so this gives it exactly 0.5 s: 2 * 0.5 = 1.
  RunTo(kStep + 0.5);
  EXPECT_NEAR(x_, 1.f, 1e-5f);
  // A handle that was not given a tween accepts calls and reports itself inactive.
  Tween empty;
  empty.Complete();
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(SingleTween, ARecycledValueSlotCallsOnlyItsNewCallback) {
  // A value tween's callback lives in its slot: a reuse of the slot must leave none behind.
  float a = 0.f, b = 0.f;
  // The slot passes from a value tween to a property tween and back to a value tween, so a
  // leftover callback would show up in a.
  Tween first = Value(0.f, 1.f, 1.f, [&a](float v) { a = v; });
  first.Kill();
  Frames(1);
  Tween property = ToX(1.f, 1.f).SetEase(Ease::Linear);
  // The test proves nothing unless the slot really is reused, so it stops here if the index
  // differs.
  ASSERT_EQ(property.Index(), first.Index());
  property.Kill();
  Frames(1);
  Tween second = Value(10.f, 20.f, 1.f, [&b](float v) { b = v; }).SetEase(Ease::Linear);
  ASSERT_EQ(second.Index(), first.Index());
  Frames(1);
  EXPECT_GT(b, 10.f);
  // Far past the end of second, so both its running updates and its final one have used the new
  // callback.
  RunTo(4.0);
  EXPECT_FLOAT_EQ(b, 20.f);
  EXPECT_FLOAT_EQ(a, 0.f);
  EXPECT_FLOAT_EQ(x_, 0.f);  // killed before its first update
}

TEST_F(SingleTween, KillByTargetAndId) {
  GameObject* a = Object("a");
  GameObject* b = Object("b");
  Tween ta = Move(a->transform(), {1, 0, 0}, 1.f);
  Tween tb = Move(b->transform(), {1, 0, 0}, 1.f).SetId(7);
  // The transform is the target, so b's tween is not counted. The return value is the number of
  // tweens killed.
  EXPECT_EQ(KillTweensOf(a->transform()), 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(KillById(7), 1);
  EXPECT_FALSE(tb.IsActive());
}

TEST_F(SingleTween, LinkKillsOnDestroyNotOnDeactivate) {
  GameObject* go = Object();
  Tween linked = ToX(1.f, 1.f).SetLink(*go).OnComplete(Note("complete")).OnKill(Note("kill"));
  // Same link, but this one also ends when the object is switched off, so it goes first and the
  // plain link stays until Destroy.
  Tween strict =
      ToX(1.f, 1.f).SetLink(*go, LinkBehaviour::KillOnDeactivate).OnKill(Note("strict kill"));
  go->SetActive(false);
  Frames(2);
  EXPECT_TRUE(linked.IsActive()) << "tweens keep going on inactive objects";
  EXPECT_FALSE(strict.IsActive());
  Destroy(go);
  Frames(1);
  EXPECT_FALSE(linked.IsActive());
  // "complete" is missing: a link ends its tween without completing it.
  EXPECT_EQ(log_, (Names{"strict kill", "kill"}));
}

TEST_F(SingleTween, LinkToAChildDiesWithItsDestroyedParent) {
  GameObject* level = Object("level");
  GameObject* banner = engine_.GetScene().CreateObject("banner", level);
  Tween t = ToX(1.f, 1.f).SetLink(*banner).OnKill(Note("kill"));
  Frames(1);
  // Only the parent is destroyed, so the link to the child has to notice that its object goes with
  // it.
  Destroy(level);
  // Taken after one frame of movement, so a further update would show as a different value.
  const float before = x_;
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(x_, before) << "no update in the frame the parent is being destroyed";
  EXPECT_EQ(log_, (Names{"kill"}));
}

TEST_F(SingleTween, DestroyedTargetIsNeverTouched) {
  GameObject* go = Object();
  // No link is set: the tween has to find out by itself that its target is gone.
  Tween t = LocalMove(go->transform(), {5, 0, 0}, 1.f).OnKill(Note("kill"));
  Frames(2);
  // The object is gone before the next frame, so the update must check the target before writing
  // to it.
  DestroyImmediate(go);
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(log_, (Names{"kill"}));
}

// The handle is taken by value so that it lives in the coroutine frame across the wait. The flag
// is written after the wait, so it has to live that long too.
Routine WaitThenMark(Tween t, bool completion, bool* done) {
  if (completion) {
    co_await WaitForCompletion(t);
  } else {
    co_await WaitForKill(t);
  }
  *done = true;
}

TEST_F(SingleTween, RoutinesWaitForCompletionAndKill) {
  bool completed = false;
  bool killed = false;
  Tween a = ToX(1.f, 0.25f);
  // At 10 s long it cannot finish within the test, so Kill is what ends the wait.
  Tween b = ToX(1.f, 10.f);
  engine_.Routines().Start(WaitThenMark(a, true, &completed));
  engine_.Routines().Start(WaitThenMark(b, false, &killed));
  RunTo(0.5);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(killed);
  b.Kill();
  // Gives the waiting routine a frame in which to resume and set its flag.
  Frames(1);
  EXPECT_TRUE(killed);
}

TEST_F(SingleTween, ShortestWayEulerRotation) {
  struct Case {
    // The half value shows the direction taken. From 350 to 10 the short way is +20 degrees, with
    // 0 in the middle; the long way would pass 180.
    Vector3 start, end, half;
  };
  const std::vector<Case> cases = {
      {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},  // across 0, not the long way through 180
      {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
      {{0, 0, 0}, {0, 270, 0}, {0, 315, 0}},  // -90 is shorter than +270
      {{0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
      {{20, 0, 0}, {40, 0, 0}, {30, 0, 0}},
  };
  for (const Case& c : cases) {
    GameObject* go = Object();
    go->transform().SetLocalEulerAngles(c.start);
    LocalRotate(go->transform(), c.end, 1.f).SetEase(Ease::Linear);
    // The clock runs on from case to case, so the sample times count from here.
    const double t0 = Now();
    RunTo(t0 + 0.5);
    const Quaternion expected = math::Euler(c.half);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(glm::dot(go->transform().LocalRotation(), expected)), 1.f, 1e-5f)
        << "from " << c.start.y << " to " << c.end.y;
    RunTo(t0 + 1.0);
    EXPECT_NEAR(std::fabs(glm::dot(go->transform().LocalRotation(), math::Euler(c.end))), 1.f,
                1e-5f);
  }
}

TEST_F(SingleTween, SnappingRoundsHalvesToEven) {
  ToX(5.f, 1.f).SetEase(Ease::Linear).SetSnapping();
  // 5 * 0.5 = 2.5 lies between two integers and goes to the even 2; rounding halves up would give
  // 3.
  RunTo(0.5);
  EXPECT_EQ(x_, 2.f);  // 2.5
  // This is 45 frames of 1/64 s. The value is no longer a tie and goes to the nearest integer,
  // where truncation would give 3.
  RunTo(0.703125);     // 3.515625
  EXPECT_EQ(x_, 4.f);
}

TEST_F(SingleTween, GraphicShortcutsUseTheAccessors) {
  FakeImage image;
  FakeGroup group;
  FakeRect rect;
  rect.position = {10.f, 20.f};
  ColorTo(image, Color{0.f, 0.f, 0.f, 1.f}, 1.f).SetEase(Ease::Linear);
  Fade(group, 0.f, 1.f).SetEase(Ease::Linear);
  // Relative to the starting y: 20 + 100 * 0.5 = 70 at the midpoint, while x keeps its 10.
  AnchorPosY(rect, 100.f, 1.f).SetEase(Ease::Linear).SetRelative();
  FakeImage fading;
  // From with a value gives the start explicitly and writes it at once. The end stays 0, so the
  // midpoint is 0.35.
  Fade(fading, 0.f, 1.f).From(0.7f).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(fading.color.a, 0.7f);
  EXPECT_FLOAT_EQ(fading.color.r, 1.f) << "an alpha fade keeps the colour";
  RunTo(0.5);
  EXPECT_FLOAT_EQ(image.color.r, 0.5f);
  EXPECT_FLOAT_EQ(image.color.a, 1.f);
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  EXPECT_FLOAT_EQ(rect.position.x, 10.f);
  EXPECT_FLOAT_EQ(rect.position.y, 70.f);
  EXPECT_FLOAT_EQ(fading.color.a, 0.35f);
}

TEST_F(SingleTween, SharedAssetTargetIsHeldWeakly) {
  auto material = std::make_shared<FakeImage>();
  Tween t = Fade(material, 0.f, 1.f).SetEase(Ease::Linear);
  RunTo(0.5);
  EXPECT_FLOAT_EQ(material->color.a, 0.5f);
  // Watches the object without owning it, so expired() below shows that the tween kept no owning
  // reference.
  std::weak_ptr<FakeImage> weak = material;
  material.reset();
  RunTo(1.0);  // runs to its end touching nothing
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(t.IsActive());

  auto shared = std::make_shared<FakeImage>();
  Tween a = ColorTo(shared, Color::Black(), 1.f);
  Tween b = Fade(shared, 0.f, 1.f);
  // Colour and alpha tweens on one object share a target, so one call ends both.
  EXPECT_EQ(KillTweensOf(shared), 2);
  EXPECT_FALSE(a.IsActive() || b.IsActive());
}

}  // namespace
}  // namespace tweentest

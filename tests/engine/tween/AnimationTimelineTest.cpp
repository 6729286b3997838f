// Timelines built the way the game builds its animations: a tape's peel (full and blocked), a
// box departure, a roll's hop from the holder and its flight from the board, a popup opening on
// the unscaled clock while the game is paused, and the looping hint tap. Values and callback
// frames are sampled at chosen times and compared with the numbers the animations are made of.

#include <cmath>

#include "TweenTestSupport.h"

namespace tweentest {
namespace {

using namespace kelvo;
using namespace kelvo::tween;

constexpr float kPi = 3.14159265358979f;
// These ease formulas are written out again here so that the expected values do not come from the
// library code under test.
float InSine(float x) {
  return 1.f - std::cos(x * kPi / 2.f);
}
float OutCubic(float x) {
  return 1.f - (1.f - x) * (1.f - x) * (1.f - x);
}
// The same as 1 - (1 - x)², so 0.5 gives 0.75. It is the curve expected of tweens that set no ease
// of their own.
float OutQuadF(float x) {
  return -x * (x - 2.f);
}

// Adds firing times to the base fixture's log: the log keeps each call in order, while the map
// keeps the latest time for a name.
class AnimationTimeline : public TweenTest {
 protected:
  /// Records `name` with the unscaled time of the frame it fired in.
  std::function<void()> At(std::string name) {
    // Captures the fixture, so the callback may only run while the test object is alive. The name
    // is copied into the closure.
    return [this, name] {
      log_.push_back(name);
      fired_[name] = Now();
    };
  }
  /// The callback fired in the first frame at or after `seconds`.
  void ExpectFiredAt(const std::string& name, double seconds) {
    // Returns from this helper only, not from the calling test. It comes first because indexing
    // the map with an unknown name would insert a time of zero.
    ASSERT_TRUE(fired_.count(name)) << name << " never fired";
    EXPECT_GE(fired_[name], seconds - 1e-6) << name;
    // Callbacks fire on frame boundaries, so they may be up to one step late but never early; the
    // small margin absorbs float rounding.
    EXPECT_LT(fired_[name], seconds + kStep + 1e-6) << name;
  }
  std::map<std::string, double> fired_;
};

// --- Tape peel ------------------------------------------------------------------------------

struct TapeState {
  // A value of 1 is the tape lying in full; the peel sweeps it down towards 0, or to the point
  // where something blocks it.
  float currentT = 1.f;
  float peelRadian = 0.62831855f;
  int stripOrder = 900;
  bool removing = false;
  bool highlighted = true;
};

/// The peel of a tape of `length` whose sweep stops at `n` (0: nothing in the way).
Sequence Peel(TapeState& tape, float length, float n, std::function<void()> stopSe,
              std::function<void()> endOfRemoval, std::function<void()> finishEffect, float& d) {
  const float from = tape.currentT;
  float targetT = n;
  // A blocked sweep stops slightly beyond the obstacle by a fixed distance along the tape. For
  // length 5 and n = 0.5 that is 0.5 + 0.02 / 5 = 0.504, and it is capped at the tape's end.
  if (n > 0.f)
    targetT = std::min(n + 0.02f / length, 1.f);
  tape.removing = true;
  Sequence seq = MakeSequence();
  // The time grows with the logarithm of the peeled length, so long tapes do not take
  // proportionally longer. Adding 1 keeps the logarithm at or above zero while the target does not
  // exceed the start, so the duration is at least 0.05 s.
  d = std::log10((from - targetT) * length * 0.3f + 1.f) + 0.05f;
  seq.Append(
      Value(from, targetT, d, [&tape](float v) { tape.currentT = v; }).SetEase(Ease::InSine));
  seq.AppendCallback(std::move(stopSe));
  // These assignments run while the sequence is being built, not when it plays, so the angle and
  // the order change before the first frame.
  tape.peelRadian = 2.5132742f;
  tape.stripOrder = 1001;
  if (n <= 0.f) {
    // A call of its own, outside the sequence: killing the sequence does not cancel it. It is due
    // 0.05 s before the sweep ends, and the delay cannot be negative because d is at least 0.05.
    DelayedCall(d - 0.05f, std::move(finishEffect));
    seq.AppendCallback(std::move(endOfRemoval));
  } else {
    // Read after the assignment above, so the tip starts from the raised angle and not from the
    // resting one.
    const float a0 = tape.peelRadian;
    // The extra tilt grows with the part already peeled: at a target of 0.504 it is 0.496 ×
    // 0.31415927, about 0.156 rad.
    const float a1 = a0 + (1.f - targetT) * 0.31415927f;
    seq.Append(Value(0.f, 1.f, 0.2f, [&tape, a0, a1](float v) {
                 tape.peelRadian = a0 + std::clamp(v, 0.f, 1.f) * (a1 - a0);
               }).SetEase(Ease::OutCubic));
    // Springs back over the same duration as the sweep. The order is written on each update, so it
    // falls back to 900 with the first one, well before the tape is at rest.
    seq.Append(Value(0.f, 1.f, d, [&tape, a1, targetT](float v) {
                 tape.stripOrder = 900;
                 tape.peelRadian = a1 + v * (0.62831855f - a1);
                 tape.currentT = targetT + v * (1.f - targetT);
               }).SetEase(Ease::OutCubic));
    seq.AppendCallback([&tape] {
      tape.highlighted = false;
      tape.removing = false;
    });
  }
  // The sequence is returned while it can still be extended; anything a caller appends follows the
  // final callback.
  return seq;
}

TEST_F(AnimationTimeline, FullPeelOfATapeOfLengthFive) {
  TapeState tape;
  float d = 0.f;
  Sequence seq = Peel(tape, 5.f, 0.f, At("stopSe"), At("end of removal"), At("finish"), d);
  seq.AppendCallback(At("level check"));  // the caller appends to the returned sequence
  EXPECT_NEAR(d, 0.448f, 5e-4f);          // log10(2.5) + 0.05
  // All three times lie before d = 0.448, so only the sweep is being sampled.
  for (double time : {0.125, 0.25, 0.375}) {
    RunTo(time);
    EXPECT_NEAR(tape.currentT, 1.f - InSine(static_cast<float>(time) / d), 1e-5f) << time;
  }
  RunTo(1.0);
  EXPECT_EQ(tape.currentT, 0.f);
  // The finish effect comes first because it is due 0.05 s before the sweep ends. The other three
  // share one time and must keep the order in which they were appended.
  EXPECT_EQ(log_, (Names{"finish", "stopSe", "end of removal", "level check"}));
  ExpectFiredAt("finish", d - 0.05);
  ExpectFiredAt("stopSe", d);
  ExpectFiredAt("level check", d);
}

TEST_F(AnimationTimeline, FinishEffectFiresEvenIfThePeelIsKilled) {
  TapeState tape;
  float d = 0.f;
  Sequence seq = Peel(tape, 10.f, 0.f, At("stopSe"), At("end of removal"), At("finish"), d);
  EXPECT_NEAR(d, 0.652f, 5e-4f);  // log10(4) + 0.05
  // Before both the finish effect at about 0.602 and the end of the sweep at 0.652, so the kill
  // happens while both are pending.
  RunTo(0.25);
  seq.Kill();
  RunTo(1.0);
  EXPECT_EQ(log_, (Names{"finish"}));
  ExpectFiredAt("finish", d - 0.05);
}

TEST_F(AnimationTimeline, BlockedPeelTipsAndSpringsBack) {
  TapeState tape;
  float d = 0.f;
  // A stickable across the middle of a tape of length 5: the sweep stops at t = 0.5.
  Sequence seq = Peel(tape, 5.f, 0.5f, At("stopSe"), nullptr, nullptr, d);
  // The kill callback also runs when a sequence completes by itself, so it marks the end of the
  // whole timeline here.
  seq.OnKill(At("sequence end"));
  const float targetT = 0.504f;
  const float a0 = 2.5132742f;
  const float a1 = a0 + (1.f - targetT) * 0.31415927f;
  EXPECT_NEAR(d, std::log10(0.496f * 1.5f + 1.f) + 0.05f, 1e-6f);
  EXPECT_NEAR(a1 - a0, 0.15582f, 1e-4f);  // under 18 degrees

  struct Sample {
    double time;
    float currentT, radian;
  };
  // These helpers take absolute time and subtract the start of their own segment: the tip starts
  // at d, the return at d + 0.2.
  auto tip = [&](double t) { return a0 + OutCubic(static_cast<float>(t - d) / 0.2f) * (a1 - a0); };
  auto back = [&](double t) { return OutCubic(static_cast<float>(t - d - 0.2) / d); };
  // With d about 0.292, the sweep ends at 0.292, the tip at 0.492 and the return at 0.783. The
  // samples therefore fall once in the sweep, once in the tip and twice in the return.
  const std::vector<Sample> samples = {
      {0.125, 1.f + (targetT - 1.f) * InSine(0.125f / d), a0},
      {0.375, targetT, static_cast<float>(tip(0.375))},
      {0.5, targetT + back(0.5) * (1.f - targetT), a1 + back(0.5) * (0.62831855f - a1)},
      {0.625, targetT + back(0.625) * (1.f - targetT), a1 + back(0.625) * (0.62831855f - a1)},
  };
  for (const Sample& s : samples) {
    RunTo(s.time);
    EXPECT_NEAR(tape.currentT, s.currentT, 1e-5f) << s.time;
    EXPECT_NEAR(tape.peelRadian, s.radian, 1e-5f) << s.time;
  }
  // Mid-return the order is already reset, but the removing flag holds until the last callback.
  EXPECT_EQ(tape.stripOrder, 900);
  EXPECT_TRUE(tape.removing);
  RunTo(1.0);
  EXPECT_EQ(tape.currentT, 1.f);
  EXPECT_FLOAT_EQ(tape.peelRadian, 0.62831855f);
  EXPECT_FALSE(tape.removing);
  EXPECT_FALSE(tape.highlighted);
  ExpectFiredAt("stopSe", d);
  ExpectFiredAt("sequence end", 2 * d + 0.2);
}

// --- Box departure --------------------------------------------------------------------------

TEST_F(AnimationTimeline, FullBoxPunchesAndLeaves) {
  GameObject* box = Object("box");
  FakeRect rect;
  rect.position = {120.f, -400.f};
  GameObject* strip = Object("strip");
  strip->transform().SetLocalScale({0.5f, 10.f, 1.f});
  bool moving = false;

  // The third roll's winding, nested first.
  Sequence roll = MakeSequence();
  roll.AppendCallback(At("tape_in"));
  roll.Append(ScaleY(strip->transform(), 0.f, 0.2f).SetEase(Ease::Linear));
  roll.AppendCallback(At("arrived"));

  Sequence seq = MakeSequence();
  seq.Append(roll);
  // Set during construction, so the box counts as moving from the start, while the roll is still
  // winding.
  moving = true;
  seq.AppendCallback(At("box_complete"));
  seq.Append(PunchScale(box->transform(), {0.15f, 0.15f, 0.f}, 0.3f, 10, 1.f));
  seq.AppendInterval(0.05f);
  seq.AppendCallback(At("box_out"));
  seq.Append(AnchorPosY(rect, 200.f, 0.2f).SetRelative().SetEase(Ease::InQuad));
  // The locals are captured by reference and must outlive the sequence. The logging callback is
  // built once and kept in the closure, so the state changes come before the log entry.
  seq.AppendCallback([&, done = At("left")] {
    moving = false;
    box->SetActive(false);
    done();
  });
  seq.AppendCallback(At("level check"));  // appended by the level after the controller
  // Winding 0.2, punch 0.3, pause 0.05 and rise 0.2 add up to 0.75; callbacks take no time.
  EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);

  RunTo(0.125);
  EXPECT_FLOAT_EQ(strip->transform().LocalScale().y, 10.f * (1.f - 0.125f / 0.2f));
  // Punch: N = int(10 × 0.3) = 3 segments ending at 1/6, 1/2 and 1 of 0.3 s; offsets +punch,
  // −2/3 punch, 0.
  RunTo(0.25);
  // 0.25 is 0.05 s into the punch, exactly the 1/6 point where the first segment ends, so the full
  // offset of 0.15 is reached.
  EXPECT_NEAR(box->transform().LocalScale().x, 1.15f, 1e-5f);
  EXPECT_NEAR(box->transform().LocalScale().y, 1.15f, 1e-5f);
  EXPECT_FLOAT_EQ(box->transform().LocalScale().z, 1.f);
  RunTo(0.5);
  EXPECT_NEAR(box->transform().LocalScale().x, 1.f, 1e-5f);
  EXPECT_FLOAT_EQ(rect.position.y, -400.f);
  RunTo(0.65625);  // 0.10625 s into the rise
  // The rise is relative, so it adds to the -400 found at its start: 0.10625 / 0.2 = 0.53125,
  // squared and times 200 is about 56.4, giving roughly -343.6.
  EXPECT_NEAR(rect.position.y, -400.f + 200.f * std::pow(0.10625f / 0.2f, 2.f), 1e-3f);
  EXPECT_TRUE(moving);
  RunTo(1.0);
  EXPECT_FLOAT_EQ(rect.position.y, -200.f);
  EXPECT_FALSE(moving);
  EXPECT_FALSE(box->ActiveSelf());
  EXPECT_EQ(log_, (Names{"tape_in", "arrived", "box_complete", "box_out", "left", "level check"}));
  ExpectFiredAt("box_complete", 0.2);
  ExpectFiredAt("box_out", 0.55);
  ExpectFiredAt("left", 0.75);
  ExpectFiredAt("level check", 0.75);
}

// --- Roll arrival ---------------------------------------------------------------------------

struct RollParts {
  GameObject* roll;
  GameObject* strip;
};

class RollArrival : public AnimationTimeline {
 protected:
  // Authored values: roll scale (0.4, 1, 0.4); strip scale (0.5, 1, 1).
  const Vector3 defaultRollScale{0.4f, 1.f, 0.4f};
  const Vector3 completedRollScale{0.72f, 1.f, 0.72f};
  const Vector3 stretchedTapeScale{0.5f, 10.f, 1.f};
  // Half of the wound roll's x scale of 0.72, which makes 0.36.
  const float completedTapePositionY = 0.4f * 1.8f * 0.5f;
  const Vector3 defaultTapePosition{0.f, 0.2f, -300.f};

  RollParts MakeRoll(const char* name, const Vector3& at) {
    GameObject* roll = Object(name);
    roll->transform().SetPosition(at);
    GameObject* strip = engine_.GetScene().CreateObject(std::string(name) + " strip", roll);
    return {roll, strip};
  }

  /// The winding common to every arrival.
  void Wind(Sequence& seq, RollParts to) {
    // Holds a checked reference because the roll may be destroyed between building the sequence
    // and reaching this callback.
    seq.AppendCallback([this, roll = Ref<GameObject>(to.roll)] {
      log_.push_back("tape_in");
      fired_["tape_in"] = Now();
      if (roll)
        roll->SetActive(true);
    });
    seq.Append(ScaleY(to.strip->transform(), 0.f, 0.2f).SetEase(Ease::Linear));
    seq.Join(LocalMoveY(to.strip->transform(), completedTapePositionY, 0.2f));
    // The from-value is applied as soon as the tween is built, although the winding plays later.
    // The roll therefore shrinks at once, which changes every conversion between its local space
    // and the world.
    seq.Join(Scale(to.roll->transform(), completedRollScale, 0.2f).From(defaultRollScale));
    seq.AppendCallback(At("arrived"));
  }
};

TEST_F(RollArrival, HopFromTheHolder) {
  RollParts from = MakeRoll("holder roll", {3.f, 0.f, 0.f});
  RollParts to = MakeRoll("box roll", {0.f, 0.f, 0.f});
  from.roll->transform().SetLocalScale(completedRollScale);
  from.strip->transform().SetLocalPosition({0.f, completedTapePositionY, 0.f});
  from.strip->transform().SetLocalScale({stretchedTapeScale.x, 0.f, 1.f});  // wound up

  // The holder's LeaveTape, made first in the same frame.
  Sequence leaving = MakeSequence();
  // Scale, stretch and descent share one 0.2 s span, so the holder's strip reaches its end pose
  // just as the sequence ends.
  leaving.Append(Scale(from.roll->transform(), defaultRollScale, 0.2f).SetEase(Ease::InQuad));
  leaving.Join(Scale(from.strip->transform(), stretchedTapeScale, 0.2f).SetEase(Ease::Linear));
  leaving.Join(
      LocalMoveY(from.strip->transform(), defaultTapePosition.y, 0.2f).SetEase(Ease::InQuad));
  leaving.AppendCallback([this, roll = Ref<GameObject>(from.roll)] {
    log_.push_back("holder hidden");
    if (roll)
      roll->SetActive(false);
  });

  Transform& strip = to.strip->transform();
  Vector3 copied{0.f};
  Sequence seq = MakeSequence();
  // Nesting puts the leaving sequence at 0 to 0.2. The strip's flight then fills 0.2 to 0.4 and
  // the winding 0.4 to 0.6.
  seq.Append(leaving);
  // Must come after the leaving sequence, when the holder's strip has its final pose. The tweens
  // appended next read their start values only when they begin, so they continue from the pose
  // copied here.
  seq.AppendCallback([&, other = Ref<Transform>(&from.strip->transform())] {
    log_.push_back("copied");
    strip.SetPositionAndRotation(other->Position(), other->Rotation());
    strip.SetLocalScale(other->LocalScale());
    to.strip->SetActive(true);
    copied = strip.LocalPosition();
  });
  seq.Append(LocalMoveX(strip, 0.f, 0.2f).SetEase(Ease::Linear));
  seq.Join(LocalMoveY(strip, 0.f, 0.2f).SetEase(Ease::Linear));
  seq.Join(LocalMoveZ(strip, defaultTapePosition.z, 0.1f).SetRelative().SetEase(Ease::OutCirc));
  // Joined at 0.2 with a delay of 0.1, so it follows the relative z move directly and brings the
  // strip back from -300 between 0.3 and 0.4.
  seq.Join(LocalMoveZ(strip, 0.f, 0.1f).SetEase(Ease::InCirc).SetDelay(0.1f));
  Wind(seq, to);
  EXPECT_TRUE(leaving.IsNested());
  EXPECT_FLOAT_EQ(seq.Duration(), 0.6f);
  EXPECT_EQ(to.roll->transform().LocalScale(), defaultRollScale) << "from-scale applied at once";

  // 0.09375 / 0.2 = 0.46875 of the way. The quadratic ease squares this for the y position, while
  // the linear stretch uses it as it is.
  RunTo(0.09375);
  EXPECT_NEAR(from.strip->transform().LocalPosition().y,
              completedTapePositionY + (0.2f - completedTapePositionY) * 0.46875f * 0.46875f,
              1e-5f);
  EXPECT_NEAR(from.strip->transform().LocalScale().y, 10.f * 0.46875f, 1e-4f);

  // Just past the copy at 0.2. The holder stands 3 units away in x, and dividing by the roll's
  // scale of 0.4 gives a local x of 7.5.
  RunTo(0.203125);
  // The holder strip's world point, seen from the box roll (scaled to its default at once).
  EXPECT_NEAR(copied.x, 3.f / defaultRollScale.x, 1e-4f);
  EXPECT_NEAR(copied.y, 0.2f, 1e-5f);
  struct Sample {
    double time;
    Vector3 local;
  };
  // At 0.25 the outward z move is halfway through its 0.1 s, so the ease gives sqrt(1 - 0.5²). At
  // 0.34375 the return is 0.04375 s in, hence 0.4375.
  const float outCirc = std::sqrt(1.f - 0.25f);
  const float inCirc = 1.f - std::sqrt(1.f - 0.4375f * 0.4375f);
  const std::vector<Sample> samples = {
      {0.25, {copied.x * 0.75f, copied.y * 0.75f, -300.f * outCirc}},
      // The second z tween read its start (-300) when the play head reached it at 0.3.
      {0.34375,
       {copied.x * (1.f - 0.71875f), copied.y * (1.f - 0.71875f), -300.f + 300.f * inCirc}},
      {0.40625, {0.f, 0.f + completedTapePositionY * OutQuadF(0.03125f), 0.f}},
  };
  for (const Sample& s : samples) {
    RunTo(s.time);
    EXPECT_NEAR(strip.LocalPosition().x, s.local.x, 1e-4f) << s.time;
    EXPECT_NEAR(strip.LocalPosition().y, s.local.y, 1e-4f) << s.time;
    EXPECT_NEAR(strip.LocalPosition().z, s.local.z, 2e-3f) << s.time;
  }
  RunTo(0.5);
  // Halfway through the winding, the linear strip scale is 5 of 10, while the position and the
  // roll scale, which set no ease, are already at 0.75 of their change.
  EXPECT_NEAR(strip.LocalScale().y, 5.f, 1e-4f);
  EXPECT_NEAR(strip.LocalPosition().y, completedTapePositionY * 0.75f, 1e-5f);
  EXPECT_NEAR(to.roll->transform().LocalScale().x, 0.4f + 0.32f * 0.75f, 1e-5f);
  RunTo(0.75);
  // Hiding the holder belongs to the nested sequence and so runs before the copy at the same time;
  // the pose can still be read from the inactive object.
  EXPECT_EQ(log_, (Names{"holder hidden", "copied", "tape_in", "arrived"}));
  EXPECT_FALSE(from.roll->ActiveSelf());
  EXPECT_NEAR(strip.LocalScale().y, 0.f, 1e-6f);
  ExpectFiredAt("tape_in", 0.4);
  ExpectFiredAt("arrived", 0.6);
}

TEST_F(RollArrival, FlightFromTheBoard) {
  RollParts to = MakeRoll("box roll", {0.f, -6.f, 0.f});
  // A tape lying at (1, 2, 0) turned 30 degrees about z, peeled to 144 degrees.
  GameObject* tape = Object("tape");
  tape->transform().SetPositionAndRotation({1.f, 2.f, 0.f}, math::Euler(0.f, 0.f, 30.f));
  const float peelDegrees = 2.5132742f * 57.29578f;
  Transform& strip = to.strip->transform();
  // Without a parent, the local scale set below is the world scale, so the strip is posed
  // independently of the roll and attached again afterwards.
  to.strip->SetParent(nullptr);
  strip.SetPositionAndRotation(tape->transform().Position(), tape->transform().Rotation());
  strip.Rotate(strip.Right(), -peelDegrees, Space::World);
  // Turns the strip about its own up axis when that axis points mostly upwards. Here its y is cos
  // 30° × cos 144°, about -0.70, so the dot product is +0.70 and the turn is skipped.
  if (glm::dot(strip.Up(), Vector3{0.f, -1.f, 0.f}) < -0.5f) {
    strip.Rotate(strip.Up(), 180.f, Space::World);
  }
  strip.SetLocalScale({0.5f, 5.f, 1.f});
  to.strip->SetParent(to.roll);
  const Vector3 tapeUp = tape->transform().Up();
  const Vector3 lift = (Vector3{0.f, 0.f, -1.f} - tapeUp) * 0.8f;
  const Vector2 gap = Vector2(strip.Position()) - Vector2(to.roll->transform().Position());
  // Flight time runs from 0.2 to 0.6 s and is capped at a distance of 6. The gap here is (1, 8),
  // about 8.06 long, so the cap applies and the duration is 0.6.
  const float duration = 0.2f + 0.4f * std::min(glm::length(gap) / 6.f, 1.f);
  const Vector3 defaultEuler{0.f, 0.f, 0.f};

  Sequence seq = MakeSequence();
  seq.Append(Move(strip, lift, 0.02f).SetRelative());
  // Starts where the lift ends, because its start value is read when it begins and not when it is
  // built.
  seq.Append(LocalMove(strip, defaultTapePosition, duration).SetEase(Ease::InOutQuad));
  seq.Join(LocalRotate(strip, defaultEuler, duration).SetEase(Ease::InOutQuad));
  seq.Join(Scale(strip, stretchedTapeScale, duration));
  seq.Append(LocalMoveZ(strip, 0.f, 0.05f));
  Wind(seq, to);
  const Vector3 startWorld = strip.Position();  // the winding's from-scale moved it with the roll

  RunTo(0.03125);
  const Vector3 afterLift = startWorld + lift;
  // 0.01125 s into the local move, which started from the lifted position.
  const Vector3 liftedLocal = to.roll->transform().InverseTransformPoint(afterLift);
  // First half of the in-out quadratic, 2x². With 0.01125 / 0.6 = 0.01875 it is about 0.0007, so
  // the strip has hardly left the lifted position.
  const float e = 2.f * std::pow(0.01125f / duration, 2.f);
  const Vector3 expected = liftedLocal + (defaultTapePosition - liftedLocal) * e;
  EXPECT_NEAR(strip.LocalPosition().x, expected.x, 1e-3f);
  EXPECT_NEAR(strip.LocalPosition().y, expected.y, 1e-3f);
  EXPECT_NEAR(strip.LocalPosition().z, expected.z, 1e-2f);
  RunTo(0.02 + duration + 0.015625);
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product with the identity is compared.
  EXPECT_NEAR(std::fabs(glm::dot(strip.LocalRotation(), Quaternion{1.f, 0.f, 0.f, 0.f})), 1.f,
              1e-5f);
  EXPECT_NEAR(strip.LocalScale().y, stretchedTapeScale.y, 1e-4f);
  // The last move started from -300, where the local move left the strip.
  const float intoZ = static_cast<float>(Now() - 0.02 - duration) / 0.05f;
  EXPECT_NEAR(strip.LocalPosition().z, -300.f + 300.f * OutQuadF(intoZ), 0.5f);
  RunTo(2.0);
  EXPECT_NEAR(strip.LocalPosition().z, 0.f, 1e-4f);
  EXPECT_NEAR(strip.LocalPosition().y, completedTapePositionY, 1e-5f);
  EXPECT_EQ(to.roll->transform().LocalScale(), completedRollScale);
  ExpectFiredAt("tape_in", 0.02 + duration + 0.05);
  ExpectFiredAt("arrived", 0.02 + duration + 0.05 + 0.2);
}

// --- Popup ----------------------------------------------------------------------------------

TEST_F(AnimationTimeline, PopupOpensOnTheUnscaledClockWhileTheGameIsPaused) {
  GameObject* popup = Object("popup");
  GameObject* panel = engine_.GetScene().CreateObject("panel", popup);
  FakeImage blocker;
  blocker.color = {0.f, 0.f, 0.f, 0.6f};
  // Kept before the fade is built, because its from-value overwrites the alpha with 0 immediately.
  const float blockerAlpha = blocker.color.a;
  int tokens = 0;

  // Pause popup Open.
  engine_.Time().SetTimeScale(0.f);
  ++tokens;
  Fade(blocker, blockerAlpha, 0.2f).From(0.f).SetEase(Ease::Linear).SetUpdate(true);
  Scale(panel->transform(), Vector3{1.f}, 0.3f)
      .From(Vector3{0.f})
      .SetEase(Ease::OutBack)
      .SetUpdate(true)
      .OnKill([&] { --tokens; });
  EXPECT_EQ(blocker.color.a, 0.f);
  EXPECT_EQ(panel->transform().LocalScale(), Vector3{0.f});

  RunTo(0.125);
  EXPECT_FLOAT_EQ(blocker.color.a, blockerAlpha * 0.625f);
  EXPECT_NEAR(panel->transform().LocalScale().x, Evaluate(Ease::OutBack, 0.125f / 0.3f), 1e-5f);
  // 0.125 / 0.3 is about 0.417 of the way, where the overshooting ease already gives about 1.04.
  // The panel looks open although its tween still holds the token.
  EXPECT_GT(panel->transform().LocalScale().x, 0.9f);
  EXPECT_EQ(tokens, 1) << "input stays blocked while it animates";
  RunTo(0.3125);
  EXPECT_EQ(tokens, 0);
  EXPECT_EQ(panel->transform().LocalScale(), Vector3{1.f});
  EXPECT_EQ(engine_.Time().DeltaTime(), 0.f);

  // Close: the dimming fade is on the scaled clock and stands still.
  RunTo(0.5);
  ++tokens;
  Tween dim = Fade(blocker, 0.f, 0.2f).SetEase(Ease::Linear).OnStart(At("dim start"));
  Scale(panel->transform(), Vector3{0.f}, 0.2f)
      .From(Vector3{1.f})
      .SetEase(Ease::InQuad)
      .SetUpdate(true)
      .OnKill([&] {
        // The clock is started again from inside the closing tween. That tween runs on unscaled
        // time; on the scaled clock it would never reach this callback.
        --tokens;
        log_.push_back("OnClose");
        engine_.Time().SetTimeScale(1.f);
        popup->SetActive(false);
      });
  RunTo(0.59375);
  // 0.09375 of 0.2 s is 0.46875, squared about 0.22, which leaves a scale near 0.78.
  EXPECT_NEAR(panel->transform().LocalScale().x, 1.f - 0.09375f * 0.09375f / 0.04f, 1e-5f);
  EXPECT_FLOAT_EQ(blocker.color.a, blockerAlpha);
  RunTo(0.703125);
  EXPECT_EQ(log_, (Names{"OnClose"}));
  EXPECT_EQ(tokens, 0);
  EXPECT_FALSE(popup->ActiveSelf());
  EXPECT_FLOAT_EQ(blocker.color.a, blockerAlpha) << "frozen until the clock runs again";
  EXPECT_TRUE(dim.IsActive());
  // About 0.3 s of running clock is enough for the 0.2 s fade, which was still alive and now plays
  // in full.
  RunTo(1.0);
  EXPECT_EQ(blocker.color.a, 0.f);
}

// --- Hint tap -------------------------------------------------------------------------------

TEST_F(AnimationTimeline, LoopingHintTap) {
  GameObject* ring = Object("ring");
  FakeImage effect;
  effect.color = {1.f, 1.f, 1.f, 0.f};
  int sprite = 0;
  int raised = 0;
  Sequence tap = MakeSequence();
  // One loop lasts 1 s: this callback at 0, the second sprite at 0.5, then fade and scale together
  // until 1.
  tap.AppendCallback([&] {
    sprite = 1;
    ++raised;
  });
  tap.AppendInterval(0.5f);
  tap.AppendCallback([&] { sprite = 2; });
  // The from-value of 0.7 applies when the tween is built, so the effect is already at 0.7 during
  // the first pause.
  tap.Append(Fade(effect, 0.f, 0.5f).From(0.7f).SetEase(Ease::Linear));
  tap.Join(Scale(ring->transform(), Vector3{1.f}, 0.5f)
               .From(Vector3{0.f, 0.f, 1.f})
               .SetEase(Ease::OutCirc));
  // Loops without end, so the completion callback must not run; the empty log at the end of the
  // test checks this.
  tap.SetLoops(-1).OnComplete(At("complete"));
  EXPECT_FLOAT_EQ(tap.Duration(false), 1.f);

  struct Sample {
    double time;
    int sprite;
    float alpha, scale;
  };
  const float outCircHalf = std::sqrt(0.75f);
  // Samples alternate between 0.25 and 0.75 into a loop. The readings at 1.25 and 2.25 show that
  // each restart puts alpha and scale back to their from-values.
  const std::vector<Sample> samples = {
      {0.25, 1, 0.7f, 0.f},          {0.75, 2, 0.35f, outCircHalf}, {1.25, 1, 0.7f, 0.f},
      {1.75, 2, 0.35f, outCircHalf}, {2.25, 1, 0.7f, 0.f},
  };
  for (const Sample& s : samples) {
    RunTo(s.time);
    EXPECT_EQ(sprite, s.sprite) << s.time;
    EXPECT_NEAR(effect.color.a, s.alpha, 1e-5f) << s.time;
    EXPECT_NEAR(ring->transform().LocalScale().x, s.scale, 1e-5f) << s.time;
    EXPECT_EQ(ring->transform().LocalScale().z, 1.f);
  }
  // Raised at 0, 1 and 2 s, while only two loops have been completed by 2.25.
  EXPECT_EQ(raised, 3);
  EXPECT_EQ(tap.CompletedLoops(), 2);
  // Stop: kill without completing; the ring keeps its look, nothing more fires.
  tap.Kill();
  RunTo(3.0);
  EXPECT_EQ(raised, 3);
  EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace tweentest

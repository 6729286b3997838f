// Physics steps: trigger enter/exit across manual steps and the rules for pairs, automatic fixed
// stepping on the scaled clock, and free bodies falling and turning.

#include <cmath>

#include "PhysicsFixture.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/physics/Rigidbody.h"
#include "kelvo/physics/TriggerListener.h"

namespace kelvo::physics::test {
namespace {

using Log = std::vector<std::string>;

/// Writes "<object> enter|exit <other object>" for each report it hears.
class TriggerLog : public Component, public TriggerListener {
  KELVO_COMPONENT(TriggerLog, Component)
  TriggerLog() = default;
  // The log is borrowed, not owned. Listeners of one test share it, so their entries stand in one
  // list in the order the reports were made.
  explicit TriggerLog(Log* log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  // Names the listener's own object first and then the object that holds the other collider. For a
  // collider on a child of a body that is the child, not the body.
  void Write(const char* what, Collider& other) {
    log_->push_back(gameObject().Name() + " " + what + " " + other.gameObject().Name());
  }
  Log* log_ = nullptr;
};

class TriggerTest : public PhysicsFixture {
 protected:
  // With automatic simulation off, the world moves on when a test calls Simulate, so the entries
  // between two calls of Take belong to known steps.
  void SetUp() override { World().SetAutoSimulation(false); }

  /// A trigger volume with a kinematic body and a listener.
  BoxCollider* Volume(const std::string& name, int layer = Layers::kDefault) {
    // A 2 unit box about the origin: its faces lie at -1 and 1, which the visitors' positions are
    // chosen against.
    BoxCollider* c = Box(name, {0, 0, 0}, Vector3(2.f), {}, layer);
    c->SetIsTrigger(true);
    c->gameObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
    c->gameObject().AddComponent<TriggerLog>(&log);
    return c;
  }

  // A unit box with a listener but no body and, unless a test changes it, no trigger flag. The
  // volume's kinematic body is what lets the pair report.
  BoxCollider* Visitor(const std::string& name, const Vector3& at, int layer = Layers::kDefault) {
    BoxCollider* c = Box(name, at, Vector3(1.f), {}, layer);
    c->gameObject().AddComponent<TriggerLog>(&log);
    return c;
  }

  // Hands over the entries so far and leaves the log empty, so the next expectation sees just what
  // came after.
  Log Take() { return std::exchange(log, {}); }

  Log log;
};

TEST_F(TriggerTest, EnterAndExitAcrossManualSteps) {
  Volume("volume");
  BoxCollider* visitor = Visitor("visitor", {5, 0, 0});
  World().Simulate(0.02f);
  EXPECT_EQ(Take(), Log{});
  visitor->transform().SetPosition({1.4f, 0, 0});  // overlaps by 0.1
  World().Simulate(0.02f);
  // Both sides hear of the overlap, and the comparison fixes their order too: the trigger's object
  // first, then the visitor's.
  EXPECT_EQ(Take(), (Log{"volume enter visitor", "visitor enter volume"}));
  World().Simulate(0.02f);
  EXPECT_EQ(Take(), Log{}) << "an overlap is reported once";
  // The visitor's near face is at 1.5 - 0.5 = 1, exactly on the volume's face.
  visitor->transform().SetPosition({1.5f, 0, 0});  // faces touch: no longer overlapping
  World().Simulate(0.02f);
  EXPECT_EQ(Take(), (Log{"volume exit visitor", "visitor exit volume"}));
}

TEST_F(TriggerTest, DisablingEndsThePairWithAnExit) {
  Volume("volume");
  BoxCollider* visitor = Visitor("visitor", {0.5f, 0, 0});
  World().Simulate(0.02f);
  // Drops the two enter entries, so the expectation below sees the exit alone.
  Take();
  // The visitor does not move. The pair ends because the collider is out of the world, and both
  // listeners still hear the exit at the next step.
  visitor->SetEnabled(false);
  World().Simulate(0.02f);
  EXPECT_EQ(Take(), (Log{"volume exit visitor", "visitor exit volume"}));
}

// One overlapping pair and whether it should be reported. The flags say how the pair differs from
// a volume with a body and a plain visitor.
struct PairCase {
  const char* name;
  int volumeLayer;
  int visitorLayer;
  bool volumeBody;
  bool visitorTrigger;
  bool sameBody;  // the visitor is a child of the volume's body
  bool reported;
};

class TriggerPairs : public TriggerTest, public ::testing::WithParamInterface<PairCase> {};

// The cases show the rules: one kinematic body is enough, two triggers report each other,
// colliders of the same body do not, and the layer matrix can rule a pair out. Placement is
// overlapping throughout, so silence comes from a rule and not from distance.
TEST_P(TriggerPairs, FollowTheBodyAndLayerRules) {
  const PairCase& c = GetParam();
  BoxCollider* volume = Volume("volume", c.volumeLayer);
  // Volume always adds a body, so the case without one destroys that object at once and builds the
  // box again below. A delayed destruction could leave the first volume in the step, where it
  // would report.
  if (!c.volumeBody)
    DestroyImmediate(&volume->gameObject()), volume = nullptr;
  if (!volume) {
    volume = Box("volume", {0, 0, 0}, Vector3(2.f), {}, c.volumeLayer);
    volume->SetIsTrigger(true);
    volume->gameObject().AddComponent<TriggerLog>(&log);
  }
  BoxCollider* visitor = Visitor("visitor", {0.5f, 0, 0}, c.visitorLayer);
  visitor->SetIsTrigger(c.visitorTrigger);
  // Parenting puts the visitor, which has no body of its own, under the volume's body.
  if (c.sameBody)
    visitor->gameObject().SetParent(&volume->gameObject());
  World().Simulate(0.02f);
  // Just the presence of entries is compared; who hears what, and in which order, is covered by
  // the other tests.
  EXPECT_EQ(!Take().empty(), c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairs,
    ::testing::Values(
        PairCase{"plain", Layers::kDefault, Layers::kDefault, true, false, false, true},
        PairCase{"no_body", Layers::kDefault, Layers::kDefault, false, false, false, false},
        PairCase{"both_triggers", Layers::kDefault, Layers::kDefault, true, true, false, true},
        PairCase{"same_body", Layers::kDefault, Layers::kDefault, true, false, true, false},
        PairCase{"detector_stickable", Layers::kDetector, Layers::kStickable, true, true, false,
                 true},
        PairCase{"detector_detector", Layers::kDetector, Layers::kDetector, true, true, false,
                 false},
        PairCase{"detector_default", Layers::kDetector, Layers::kDefault, true, false, false,
                 false},
        PairCase{"falling_default", Layers::kFalling, Layers::kDefault, true, false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TriggerTest, SleepingBodyStillReportsAndTheBodysObjectHears) {
  // The trigger lives on a child of the body; the body's object hears the report too.
  GameObject* body = GameObject::Create("body");
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  rb->Sleep();
  body->AddComponent<TriggerLog>(&log);
  // The child has a collider but no body, so its reports belong to the body on the parent.
  GameObject* child = GameObject::Create("detector", &body->transform());
  auto* trigger = child->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  child->AddComponent<TriggerLog>(&log);
  Visitor("visitor", {0.5f, 0, 0});
  World().Simulate(0.02f);
  // The trigger's object hears first, then the body's object, then the visitor. The visitor's
  // entry names the detector, the object holding the collider, and not the body.
  EXPECT_EQ(Take(),
            (Log{"detector enter visitor", "body enter visitor", "visitor enter detector"}));
  // Reporting an overlap must not wake the body as a side effect.
  EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(TriggerTest, MatrixCanBeChanged) {
  // The detector_detector case above shows this pair is off by default; setting it before the step
  // turns it on.
  World().Matrix().Set(Layers::kDetector, Layers::kDetector, true);
  Volume("volume", Layers::kDetector);
  Visitor("visitor", {0.5f, 0, 0}, Layers::kDetector);
  World().Simulate(0.02f);
  // One enter for each of the two listeners.
  EXPECT_EQ(Take().size(), 2u);
}

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, FreeBodyFallsAndSpinsForTwoSeconds) {
  GameObject* go = GameObject::Create("picture");
  auto* rb = go->AddComponent<Rigidbody>();
  rb->Sleep();
  // The change is pi/4 radians a second about z, so 2 s turn the body by pi/2, the 90 degrees
  // expected below. Had the body stayed asleep, it would neither turn nor fall.
  rb->AddTorque({0, 0, 3.14159265f / 4.f}, ForceMode::VelocityChange);  // wakes it
  for (int i = 0; i < 120; ++i)
    engine.Step(1.f / 60.f);  // 2 s of frames, 100 fixed steps
  // Semi-implicit Euler at 0.02 s: y = -g dt^2 n (n + 1) / 2 for n = 100 steps.
  EXPECT_NEAR(go->transform().Position().y, -9.81f * 0.0004f * 100.f * 101.f * 0.5f, 1e-2f);
  // The speed is 9.81 * 2 = 19.62 downwards. The fall above is 0.001962 * 10100 = 19.816 and not
  // the 19.62 of the smooth formula, because each step updates the velocity before the position.
  // The tolerance of 0.01 tells the two apart.
  EXPECT_NEAR(rb->Velocity().y, -9.81f * 2.f, 1e-3f);
  EXPECT_NEAR(go->transform().EulerAngles().z, 90.f, 0.05f);
}

TEST_F(BodyTest, KinematicSleepingAndPausedBodiesStayPut) {
  auto make = [](const char* name) {
    GameObject* go = GameObject::Create(name);
    return go->AddComponent<Rigidbody>();
  };
  Rigidbody* kinematic = make("kinematic");
  kinematic->SetIsKinematic(true);
  // A velocity change that would show after one step if the kinematic body took it.
  kinematic->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Rigidbody* sleeping = make("sleeping");
  sleeping->Sleep();
  Rigidbody* weightless = make("weightless");
  weightless->SetUseGravity(false);
  // Without gravity and at speed 1, the x position equals the simulated seconds, which the checks
  // below read off directly.
  weightless->SetVelocity({1, 0, 0});
  engine.Time().SetTimeScale(0.f);
  engine.Step(0.5f);
  EXPECT_EQ(weightless->transform().Position(), Vector3(0.f)) << "time scale 0 freezes steps";
  engine.Time().SetTimeScale(1.f);
  // 0.1 s at 0.02 s a step, so x becomes 0.1.
  engine.Step(0.1f);  // five steps
  EXPECT_EQ(kinematic->transform().Position(), Vector3(0.f));
  EXPECT_EQ(sleeping->transform().Position(), Vector3(0.f));
  EXPECT_NEAR(weightless->transform().Position().x, 0.1f, 1e-5f);
  // Frames go on but no longer step the physics, so x must stay at 0.1 after the next one.
  World().SetAutoSimulation(false);
  engine.Step(0.1f);
  EXPECT_NEAR(weightless->transform().Position().x, 0.1f, 1e-5f);
  // A manual step takes the time it is given: 0.25 s is no multiple of 0.02, yet x moves from 0.1
  // to 0.35.
  World().Simulate(0.25f);
  EXPECT_NEAR(weightless->transform().Position().x, 0.35f, 1e-5f);
  // Gravity pulls the body down once it is awake, so sleep was what held it in place above.
  sleeping->WakeUp();
  World().Simulate(0.1f);
  EXPECT_LT(sleeping->transform().Position().y, 0.f);
}

// A setter given a value that is not finite must keep what it had. One good velocity is set first,
// then each bad value, and a single step shows what survived.
TEST_F(BodyTest, NonFiniteMotionIsRefused) {
  GameObject* go = GameObject::Create("picture");
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetVelocity({1, 0, 0});
  const float nan = std::nanf("");
  rb->SetVelocity({nan, 0, 0});
  rb->SetAngularVelocity({0, 0, INFINITY});
  rb->AddForce({0, nan, 0}, ForceMode::Impulse);
  rb->AddTorque({nan, 0, 0}, ForceMode::VelocityChange);
  World().SetGravity({0, nan, 0});
  World().SetAutoSimulation(false);
  World().Simulate(0.02f);
  const Vector3 p = go->transform().Position();
  // The velocity of 1 is still in force: 1 * 0.02. A NaN here would fail too, since it is near no
  // number.
  EXPECT_NEAR(p.x, 0.02f, 1e-6f);
  // The default gravity is still in force: one step gives -9.81 * 0.02 * 0.02 = -0.003924.
  EXPECT_NEAR(p.y, -9.81f * 0.0004f, 1e-6f);
  EXPECT_EQ(rb->AngularVelocity(), Vector3(0.f));
}

TEST_F(BodyTest, ScaledDeltaAccumulatesIntoFixedSteps) {
  GameObject* go = GameObject::Create("mover");
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  engine.Time().SetTimeScale(0.5f);
  // The step length is compared with scaled time: 0.03 * 0.5 = 0.015, which is short of 0.02 and
  // is carried over to the next frame.
  engine.Step(0.03f);  // 0.015 s scaled: no step yet
  EXPECT_EQ(go->transform().Position().x, 0.f);
  engine.Step(0.03f);  // 0.03 s scaled: one step
  // One step at speed 1 moves 0.02. The remaining 0.01 s waits and does not show in the position.
  EXPECT_NEAR(go->transform().Position().x, 0.02f, 1e-6f);
}

}  // namespace
}  // namespace kelvo::physics::test

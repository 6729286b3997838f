/*
 * Drives coroutine routines through a real engine one frame at a time and compares a journal of
 * strings with the expected order of events. Each test starts its routine on the fixture's host
 * component, steps the engine, and reads back what the body wrote and what its handle reports. A
 * token held as a local writes to the same journal when its coroutine frame is destroyed, so
 * stopping, deactivation and destruction show up beside ordinary resumes. Bodies hold the journal
 * and flags by reference, so those must outlive the frames that use them.
 */
#include <gtest/gtest.h>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/routine/Routine.h"

namespace kelvo {
namespace {

using Journal = std::vector<std::string>;

/// Records its own destruction: a local of a routine shows whether the frame was destroyed.
struct Token {
  // Not owned. The journal must still exist when the coroutine frame holding the token is
  // destroyed, which can be as late as engine teardown.
  Journal* journal;
  const char* name;
  ~Token() { journal->push_back(std::string(name) + " released"); }
};

class Host : public Component {
  KELVO_COMPONENT(Host, Component)
};

/// A service whose member routine another component awaits.
class Service : public Component {
  KELVO_COMPONENT(Service, Component)

  Routine CoWaitWhileBusy(Journal& j, const bool& busy) {
    Token token{&j, "service token"};
    // The flag is read through the reference again after each resume, so the caller's variable
    // must outlive the routine. If it is false at the first check, the routine ends without
    // suspending.
    while (busy)
      co_await NextFrame{};
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = engine.GetScene().CreateObject("host");
    host = object->AddComponent<Host>();
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i)
      engine.Step(dt);
  }
  int Frame() const { return engine.Time().FrameCount(); }

  // Declared before the engine and therefore destroyed after it: a routine still running at the
  // end of a test can write its token's release while the engine is torn down.
  Journal journal;
  Engine engine;
  GameObject* object = nullptr;
  Host* host = nullptr;
};

TEST_F(RoutineTest, FirstPassRunsSynchronouslyAndEveryWaitResumesLater) {
  // The journal comes in as a parameter because a coroutine frame keeps its parameters, while
  // lambda captures stay in the closure object and may be gone at a later resume.
  auto body = [](Journal& j) -> Routine {
    j.push_back("start");
    co_await NextFrame{};
    j.push_back("after next frame");
    co_await Until{[] { return true; }};  // already true: still a later frame
    j.push_back("after until");
  };
  host->StartRoutine(body(journal));
  EXPECT_EQ(journal, (Journal{"start"}));
  Frames(1);
  EXPECT_EQ(journal, (Journal{"start", "after next frame"}));
  Frames(1);
  EXPECT_EQ(journal.back(), "after until");
}

TEST_F(RoutineTest, ScaledWaitResumesOnTheFirstFrameAfterItsTime) {
  // A wait of 0.25 at steps of 0.1 passes 0.1 and 0.2 and resumes at 0.3, the third frame.
  // Reaching the time exactly is enough, as 1 s at 0.25 takes four frames, and a wait of zero
  // still costs one frame.
  struct Case {
    float wait, dt;
    int frames;
  };
  // Frames of 0.5 s count 1/3 s each on the scaled clock (maximumDeltaTime).
  for (const Case c : {Case{0.25f, 0.1f, 3}, Case{0.3f, 0.1f, 3}, Case{0.f, 0.1f, 1},
                       Case{1.f, 0.25f, 4}, Case{1.f, 0.5f, 3}}) {
    int resumedAfter = -1;
    // The engine and its frame count carry on from case to case, so the result is measured as a
    // difference from here.
    const int started = Frame();
    auto body = [](float s, int& out, int start, Engine& e) -> Routine {
      co_await Seconds{s};
      out = e.Time().FrameCount() - start;
    };
    host->StartRoutine(body(c.wait, resumedAfter, started, engine));
    // Two frames more than needed, so a late resume reports its own frame number instead of the
    // initial -1.
    Frames(c.frames + 2, c.dt);
    EXPECT_EQ(resumedAfter, c.frames) << "wait " << c.wait << " at dt " << c.dt;
  }
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroWhileRealWaitsGoOn) {
  auto body = [](Journal& j, bool scaled) -> Routine {
    if (scaled) {
      co_await Seconds{0.5f};
    } else {
      co_await RealSeconds{0.5f};
    }
    j.push_back(scaled ? "scaled" : "real");
  };
  host->StartRoutine(body(journal, true));
  host->StartRoutine(body(journal, false));
  engine.Time().SetTimeScale(0.f);
  // 50 frames of 0.1 s are 5 s of real time, ten times the wait, yet the scaled clock does not
  // move.
  Frames(50);
  EXPECT_EQ(journal, (Journal{"real"}));
  engine.Time().SetTimeScale(1.f);
  // Six frames give 0.6 s of scaled time, enough for the whole 0.5 s wait that is still
  // outstanding.
  Frames(6);
  EXPECT_EQ(journal, (Journal{"real", "scaled"}));
}

TEST_F(RoutineTest, DeactivationStopsARoutineAndReleasesItsLocals) {
  auto body = [](Journal& j) -> Routine {
    Token token{&j, "token"};
    for (;;) {
      co_await NextFrame{};
      j.push_back("tick");
    }
  };
  RoutineHandle h = host->StartRoutine(body(journal));
  Frames(2);
  object->SetActive(false);
  // No frame is stepped between the deactivation and this check, so the token must be released
  // inside SetActive itself.
  EXPECT_EQ(journal, (Journal{"tick", "tick", "token released"}));
  EXPECT_FALSE(h.IsRunning());
  object->SetActive(true);
  Frames(2);
  EXPECT_EQ(journal.size(), 3u);  // not resumed by reactivation
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopIt) {
  auto body = [](Journal& j) -> Routine {
    co_await NextFrame{};
    j.push_back("ran");
  };
  RoutineHandle h = host->StartRoutine(body(journal));
  // The enabled flag of the component does not matter to its routines; only the active state of
  // the object does.
  host->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(journal, (Journal{"ran"}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, WaitingOnANestedRoutineResumesWhenItEnds) {
  auto inner = [](Journal& j) -> Routine {
    j.push_back("inner start");
    co_await NextFrame{};
    co_await NextFrame{};
    j.push_back("inner end");
  };
  auto outer = [inner](Journal& j) -> Routine {
    j.push_back("outer start");
    co_await inner(j);
    j.push_back("outer resumed");
  };
  host->StartRoutine(outer(journal));
  EXPECT_EQ(journal, (Journal{"outer start", "inner start"}));
  // The inner routine uses frame 1 for its first wait and ends in frame 2. The outer one sees that
  // end a frame later, in frame 3.
  Frames(2);
  EXPECT_EQ(journal, (Journal{"outer start", "inner start", "inner end"}));
  Frames(1);
  EXPECT_EQ(journal.back(), "outer resumed");
}

TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheInnerOne) {
  auto inner = [](Journal& j) -> Routine {
    Token token{&j, "inner token"};
    co_await Seconds{10.f};
    j.push_back("inner end");
  };
  auto outer = [inner](Journal& j) -> Routine {
    Token token{&j, "outer token"};
    co_await inner(j);
    j.push_back("outer resumed");
  };
  RoutineHandle h = host->StartRoutine(outer(journal));
  Frames(1);
  host->StopRoutine(h);
  EXPECT_FALSE(h.IsRunning());
  Frames(2);
  // The inner frame is released before the outer one, and neither body gets past its wait. The
  // count of zero shows that no nested entry stays behind in the scheduler.
  EXPECT_EQ(journal, (Journal{"inner token released", "outer token released"}));
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnAwaitedMemberRoutineStopsWithItsOwnObject) {
  struct Case {
    const char* name;
    bool destroy;  // else deactivate
  };
  for (const Case c : {Case{"destroyed", true}, Case{"deactivated", false}}) {
    SCOPED_TRACE(c.name);
    journal.clear();
    GameObject* serviceObject = engine.GetScene().CreateObject("service");
    Service* service = serviceObject->AddComponent<Service>();
    // Passed on by reference, so it has to live until the service's routine is gone, which the
    // checks below confirm before the iteration ends.
    const bool busy = true;  // the service never finishes on its own
    auto outer = [](Journal& j, Ref<Service> s, const bool& b) -> Routine {
      co_await s->CoWaitWhileBusy(j, b);
      j.push_back("outer resumed");
    };
    RoutineHandle h = host->StartRoutine(outer(journal, service, busy));
    Frames(2);
    EXPECT_TRUE(journal.empty());
    if (c.destroy) {
      Destroy(serviceObject);
    } else {
      serviceObject->SetActive(false);
    }
    // Destruction takes effect at the end of the first frame, and the waiting routine resumes in
    // the second.
    Frames(2);
    // Being cut off by its own object counts as an end for the awaited routine, so the caller
    // resumes normally instead of hanging or being stopped too.
    EXPECT_EQ(journal, (Journal{"service token released", "outer resumed"}));
    EXPECT_FALSE(h.IsRunning());
    // The caller's own routines are untouched by the service's end.
    EXPECT_TRUE(object->ActiveSelf());
  }
}

TEST_F(RoutineTest, StoppingTheOuterStopsAMemberRoutineOfAnotherObject) {
  GameObject* serviceObject = engine.GetScene().CreateObject("service");
  Service* service = serviceObject->AddComponent<Service>();
  const bool busy = true;
  auto outer = [](Journal& j, Ref<Service> s, const bool& b) -> Routine {
    co_await s->CoWaitWhileBusy(j, b);
    j.push_back("outer resumed");
  };
  host->StartRoutine(outer(journal, service, busy));
  Frames(1);
  // The inner routine belongs to the service, whose object stays active. It stops only because the
  // routine waiting for it is stopped.
  object->SetActive(false);
  Frames(1);
  EXPECT_EQ(journal, (Journal{"service token released"}));
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopByHandleLeavesOtherRoutinesRunning) {
  auto body = [](Journal& j, const char* name) -> Routine {
    Token token{&j, name};
    for (;;)
      co_await NextFrame{};
  };
  RoutineHandle a = host->StartRoutine(body(journal, "a"));
  RoutineHandle b = host->StartRoutine(body(journal, "b"));
  Frames(1);
  host->StopRoutine(a);
  EXPECT_EQ(journal, (Journal{"a released"}));
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  host->StopRoutine(a);  // stopping twice is harmless
  Frames(1);
  EXPECT_TRUE(b.IsRunning());
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtThatSuspension) {
  auto body = [](Journal& j, GameObject* self) -> Routine {
    Token token{&j, "token"};
    co_await NextFrame{};
    // The routine is running when it stops itself, so its frame cannot be destroyed here. It goes
    // on to the next co_await and is released there, which is why the journal line below is still
    // written.
    self->SetActive(false);
    j.push_back("deactivated myself");
    co_await NextFrame{};
    j.push_back("never");
  };
  RoutineHandle h = host->StartRoutine(body(journal, object));
  Frames(3);
  EXPECT_EQ(journal, (Journal{"deactivated myself", "token released"}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutinesAtTheEndOfTheFrame) {
  auto body = [](Journal& j) -> Routine {
    Token token{&j, "token"};
    for (;;) {
      co_await NextFrame{};
      j.push_back("tick");
    }
  };
  host->StartRoutine(body(journal));
  // Destroy only marks the object; the routine and its token are untouched until the frame ends.
  Destroy(object);
  EXPECT_TRUE(journal.empty());
  Frames(1);  // this frame's resume still runs; the destroy at its end stops it
  EXPECT_EQ(journal, (Journal{"tick", "token released"}));
  Frames(1);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  object->SetActive(false);
  auto body = [](Journal& j) -> Routine {
    j.push_back("ran");
    // Makes the lambda a coroutine. Without a co_ keyword it would be a plain function that runs
    // at the call and returns no Routine.
    co_return;
  };
  // The print level is global, so it is raised only around the refused start and restored for the
  // tests that follow.
  Log::SetPrintLevel(LogLevel::Exception);
  RoutineHandle h = host->StartRoutine(body(journal));
  Log::SetPrintLevel(LogLevel::Info);
  EXPECT_FALSE(h.IsRunning());
  // Not even the synchronous first pass may run when the start is refused.
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace kelvo

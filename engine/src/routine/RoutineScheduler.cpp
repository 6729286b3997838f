/*
 * Runs coroutines across frames. Start and StartChild wrap a coroutine in a RoutineState and
 * resume it at once, up to its first wait. A co_await passes through await_transform to an
 * awaiter, which records the wait in the state; Tick then resumes the routines whose wait is over.
 * Finish destroys the coroutine but leaves its state marked as finished, and Collect erases such
 * states when no routine is on the call stack.
 */
#include "kelvo/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "kelvo/core/Component.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/Log.h"

namespace kelvo {
namespace {
// Tolerance for scaled and real waits: the frame time is a sum of float steps.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Rethrows the current exception to learn its type and logs it. The routine then counts as done,
// so Resume finishes it, and a waiting parent goes on as after a normal end.
void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Exception("routine ended by an unknown exception");
  }
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) noexcept {
  return {this, WaitKind::NextFrame};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(Seconds s) noexcept {
  return {this, WaitKind::Scaled, s.seconds};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) noexcept {
  return {this, WaitKind::Real, s.seconds};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(Until u) noexcept {
  return {this, WaitKind::Until, 0.0, std::move(u.condition)};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(While w) noexcept {
  return {this, WaitKind::While, 0.0, std::move(w.condition)};
}
// Release takes the handle from the Routine object, so from here the awaiter must pass it to the
// scheduler or destroy it.
Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) noexcept {
  return {this, child.Release()};
}

// The coroutine is already suspended here. Without a state no scheduler drives it, and no wait is
// recorded.
void Routine::WaitAwaiter::await_suspend(Handle) noexcept {
  if (promise->state) {
    promise->state->scheduler->Suspend(*promise->state, kind, seconds, std::move(condition));
  }
}

void Routine::ChildAwaiter::await_suspend(Handle) noexcept {
  if (promise->state) {
    promise->state->scheduler->StartChild(*promise->state, child);
  } else {
    // Nobody else owns the handle now, so the child's frame would leak without this.
    child.destroy();
  }
}

bool RoutineHandle::IsRunning() const {
  return scheduler_ && scheduler_->IsRunning(id_);
}

RoutineScheduler::RoutineScheduler(const FrameTime& time) : time_(time) {
  states_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

// States are held by unique_ptr, so references to them stay valid when the vector grows, as it
// does when a routine starts another.
RoutineState& RoutineScheduler::Create(Routine::Handle h, ObjectId owner) {
  auto s = std::make_unique<RoutineState>();
  s->scheduler = this;
  s->handle = h;
  s->id = nextId_++;
  s->owner = owner;
  h.promise().state = s.get();
  RoutineState& ref = *s;
  states_.push_back(std::move(s));
  return ref;
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
  if (!routine.Valid())
    return {};
  RoutineState& s = Create(routine.Release(), owner);
  // Read before Resume, which may already run the routine to its end.
  const std::uint64_t id = s.id;
  Resume(s);
  return {this, id};
}

void RoutineScheduler::StartChild(RoutineState& parent, Routine::Handle child) {
  // A member routine of another component lives no longer than that component's object.
  const ObjectId definedBy = child.promise().definedBy;
  const bool ownOwner = !definedBy.IsNull() && definedBy != parent.owner;
  if (ownOwner) {
    if (auto* component = dynamic_cast<Component*>(Object::Resolve(definedBy)))
      ++component->routineCount_;  // so its StopAllRoutines looks for it
  }
  RoutineState& c = Create(child, ownOwner ? definedBy : parent.owner);
  // The link must be complete before Resume: a child that ends at once clears parent.child in
  // Finish, and setting it afterwards would leave the parent waiting for a finished routine.
  parent.wait = Routine::WaitKind::Child;
  parent.waitFrame = time_.FrameCount();
  parent.child = &c;
  c.parent = &parent;
  Resume(c);
}

void RoutineScheduler::Suspend(RoutineState& s, Routine::WaitKind kind, double seconds,
                               std::function<bool()> condition) {
  s.wait = kind;
  s.waitFrame = time_.FrameCount();
  // With Time() at 2.0, a wait of 0.5 scaled seconds gets the deadline 2.5. Real waits use the
  // unscaled clock in the same way.
  switch (kind) {
    case Routine::WaitKind::Scaled:
      s.deadline = time_.Time() + seconds;
      break;
    case Routine::WaitKind::Real:
      s.deadline = time_.UnscaledTime() + seconds;
      break;
    default:
      s.deadline = 0.0;
      break;
  }
  s.condition = std::move(condition);
}

// While `running` is set the frame must not be destroyed, so stops requested meanwhile are carried
// out here, after it has suspended. depth_ counts nested resumes and holds Collect back.
void RoutineScheduler::Resume(RoutineState& s) {
  s.running = true;
  ++depth_;
  s.handle.resume();
  --depth_;
  s.running = false;
  if (s.handle.done() || s.stopRequested)
    Finish(s);
}

// Ends a suspended routine together with its inner ones. An inner routine that is still running is
// only flagged and finishes in its own Resume.
void RoutineScheduler::Finish(RoutineState& s) {
  if (s.finished)
    return;
  s.finished = true;
  if (s.child) {
    RoutineState* c = s.child;
    s.child = nullptr;
    c->parent = nullptr;
    if (!c->running) {
      Finish(*c);
    } else {
      c->stopRequested = true;
    }
  }
  if (s.parent) {
    s.parent->child = nullptr;  // the parent's wait is over
    s.parent = nullptr;
  }
  s.condition = nullptr;
  // The state is marked and unlinked before the destroy, because destructors of the routine's
  // locals may call back into the scheduler.
  Routine::Handle h = s.handle;
  s.handle = {};
  if (h)
    h.destroy();  // locals' destructors run here
}

void RoutineScheduler::RequestStop(RoutineState& s) {
  if (s.finished)
    return;
  // A routine that is running (or whose inner routine is) finishes when it next suspends.
  bool chainRunning = false;
  for (RoutineState* c = &s; c; c = c->child)
    chainRunning |= c->running;
  if (chainRunning) {
    for (RoutineState* c = &s; c; c = c->child)
      c->stopRequested = true;
    // Parents of a running chain are suspended and may go now; the chain's own frames wait.
    return;
  }
  // Detach from a waiting parent: the parent resumes as if the inner routine had ended.
  Finish(s);
}

void RoutineScheduler::Stop(std::uint64_t id) {
  if (RoutineState* s = Find(id))
    RequestStop(*s);
}

// Returns the number of stop requests: an outer routine and its inner one with the same owner
// count as 1. The loop uses an index because destructors may start routines and grow the vector.
int RoutineScheduler::StopOwnedBy(ObjectId owner) {
  int n = 0;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    RoutineState& s = *states_[i];
    // Inner routines go with their outer one, unless they have an owner of their own.
    if (!s.finished && s.owner == owner && (!s.parent || s.parent->owner != owner)) {
      RequestStop(s);
      ++n;
    }
  }
  return n;
}

// Asks the outermost routines to stop, and inner ones go with them. When called from inside a
// routine, the states stay for a later Collect.
void RoutineScheduler::StopAll() {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (!states_[i]->finished && !states_[i]->parent)
      RequestStop(*states_[i]);
  }
  if (depth_ == 0)
    Collect();
}

RoutineState* RoutineScheduler::Find(std::uint64_t id) const {
  // A finished state counts as absent even before it is erased.
  for (const auto& s : states_) {
    if (s->id == id)
      return s->finished ? nullptr : s.get();
  }
  return nullptr;
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  return Find(id) != nullptr;
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->finished; }));
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
  if (s.finished || s.running)
    return false;
  // A routine suspended in frame 10 runs again in frame 11 at the earliest, and its condition is
  // not called before then.
  if (time_.FrameCount() <= s.waitFrame)
    return false;  // never the frame it suspended in
  switch (s.wait) {
    case Routine::WaitKind::None:
    case Routine::WaitKind::NextFrame:
      return true;
    case Routine::WaitKind::Scaled:
      return time_.Time() + kTimeEpsilon >= s.deadline;
    case Routine::WaitKind::Real:
      return time_.UnscaledTime() + kTimeEpsilon >= s.deadline;
    case Routine::WaitKind::Until:
      return !s.condition || s.condition();
    case Routine::WaitKind::While:
      return !s.condition || !s.condition();
    case Routine::WaitKind::Child:
      // Finish of the inner routine clears this pointer.
      return s.child == nullptr;
  }
  return false;
}

void RoutineScheduler::Tick() {
  // The count is taken first, so routines started during this pass, which have already run to
  // their first wait, are left for the next one. A parent stands before its child in the vector,
  // so when the child ends in this pass, the parent resumes in a later one.
  const std::size_t n = states_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (s.stopRequested && !s.running) {
      Finish(s);
      continue;
    }
    if (Ready(s))
      Resume(s);
  }
  Collect();
}

void RoutineScheduler::Collect() {
  // Erasing now could free a state whose Resume is still on the stack.
  if (depth_ > 0)
    return;
  std::erase_if(states_, [](const auto& s) { return s->finished; });
}

}  // namespace kelvo

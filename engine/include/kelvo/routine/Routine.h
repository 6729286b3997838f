#pragma once
// Routines: C++20 coroutines that run step by step across frames.
//
//   kelvo::Routine Blink(kelvo::Ref<kelvo::GameObject> target) {
//     while (true) {
//       co_await kelvo::Seconds{0.5f};          // scaled: stands still at time scale 0
//       if (!target) co_return;
//       target->SetActive(!target->ActiveSelf());
//     }
//   }
//   component.StartRoutine(Blink(obj));
//
// Starting runs the body synchronously to its first suspension. Every wait resumes on a later
// frame, in the frame's routine phase. Waits: NextFrame, Seconds (scaled time), RealSeconds
// (unscaled time), Until (a condition polled once a frame), or another Routine (resumes once it
// has ended; stopping the outer routine stops the inner one). A routine owned by a component stops
// when the component's object is deactivated or destroyed; stopping destroys the coroutine frame,
// so its locals' destructors run. An exception escaping a routine is logged and ends it.
//
// Owners: a started routine is owned by the component that started it. An awaited routine that
// is a member of a component (or takes a component by reference as its first parameter) is owned
// by that component, so it stops when that object dies, and the routine waiting on it resumes
// as if it had ended; any other awaited routine runs under its caller's owner.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "kelvo/core/Object.h"

namespace kelvo {

class Component;
class RoutineScheduler;
struct RoutineState;

namespace detail {
/// A component type, complete here (a lambda's closure is not, inside its own body).
template <class T>
concept DefiningComponent = requires {
  sizeof(T);
}
&&std::is_base_of_v<Component, T>;
}  // namespace detail

struct NextFrame {};
/// Scaled seconds: counted on the game clock, which stands still at time scale 0.
struct Seconds {
  float seconds = 0.f;
};
/// Unscaled seconds: counted while the game is paused too.
struct RealSeconds {
  float seconds = 0.f;
};
/// Resumes on the first later frame on which the condition holds.
struct Until {
  std::function<bool()> condition;
};
/// Resumes on the first later frame on which the condition no longer holds.
struct While {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_)
        handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_)
      handle_.destroy();
  }

  bool Valid() const { return static_cast<bool>(handle_); }
  /// Gives up the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

  struct WaitAwaiter;
  struct ChildAwaiter;

  struct promise_type {
    RoutineState* state = nullptr;
    /// The component the routine reads: the object of a member routine, or a component passed
    /// first by reference. Null for other routines.
    ObjectId definedBy;

    promise_type() = default;
    template <class Self, class... Args>
    requires detail::DefiningComponent<std::remove_cvref_t<Self>>
    explicit promise_type(Self& self, Args&&...)
        : definedBy(static_cast<const Object&>(self).Id()) {}

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    WaitAwaiter await_transform(NextFrame) noexcept;
    WaitAwaiter await_transform(Seconds s) noexcept;
    WaitAwaiter await_transform(RealSeconds s) noexcept;
    WaitAwaiter await_transform(Until u) noexcept;
    WaitAwaiter await_transform(While w) noexcept;
    ChildAwaiter await_transform(Routine&& child) noexcept;
  };

  enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Real, Until, While, Child };

  struct WaitAwaiter {
    promise_type* promise;
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) noexcept;
    void await_resume() const noexcept {}
  };

  struct ChildAwaiter {
    promise_type* promise;
    Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle) noexcept;
    void await_resume() const noexcept {}
  };

 private:
  Handle handle_;
};

/// Names a started routine; reads as not running once it has ended or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineScheduler* scheduler, std::uint64_t id) : scheduler_(scheduler), id_(id) {}
  bool IsRunning() const;
  std::uint64_t Id() const { return id_; }
  RoutineScheduler* Scheduler() const { return scheduler_; }

 private:
  RoutineScheduler* scheduler_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace kelvo

#pragma once
// Runs routines: starts them synchronously, resumes them in the frame's routine phase, stops them
// with their owner. Main thread only.

#include <memory>
#include <vector>

#include "kelvo/core/Object.h"
#include "kelvo/routine/Routine.h"

namespace kelvo {

class FrameTime;

struct RoutineState {
  RoutineScheduler* scheduler = nullptr;
  Routine::Handle handle;
  std::uint64_t id = 0;
  ObjectId owner;
  RoutineState* parent = nullptr;  // the routine waiting on this one
  RoutineState* child = nullptr;   // the routine this one waits on
  Routine::WaitKind wait = Routine::WaitKind::None;
  int waitFrame = 0;
  double deadline = 0.0;
  std::function<bool()> condition;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameTime& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs `routine` to its first suspension; `owner` (may be null) stops it when deactivated.
  RoutineHandle Start(Routine routine, ObjectId owner = {});
  void Stop(std::uint64_t id);
  /// Stops every routine owned by `owner`; returns how many.
  int StopOwnedBy(ObjectId owner);
  void StopAll();
  bool IsRunning(std::uint64_t id) const;
  /// Resumes every routine whose wait is over. Called once a frame.
  void Tick();
  std::size_t Count() const;

  // Used by the awaiters.
  void Suspend(RoutineState& state, Routine::WaitKind kind, double seconds,
               std::function<bool()> condition);
  void StartChild(RoutineState& parent, Routine::Handle child);
  const FrameTime& Time() const { return time_; }

 private:
  RoutineState* Find(std::uint64_t id) const;
  RoutineState& Create(Routine::Handle h, ObjectId owner);
  void Resume(RoutineState& s);
  void RequestStop(RoutineState& s);
  void Finish(RoutineState& s);
  bool Ready(const RoutineState& s) const;
  void Collect();

  const FrameTime& time_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace kelvo

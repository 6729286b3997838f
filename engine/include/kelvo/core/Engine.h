#pragma once
// The engine: scene, frame time, clock, routines, hand-off queue, workers and the modules of the
// higher layers (physics, tweens, rendering, UI, audio), which hook into the frame's phases.
//
// One frame, Step(dt): frame count and time advance → hand-off queue drained → Input (platform
// events, UI dispatch) → Physics (automatic steps due) → Update → Routines → Tweens → LateUpdate
// → Render → end-of-frame destroys → EndOfFrame hooks.

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "kelvo/core/Clock.h"
#include "kelvo/core/EngineConfig.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/MainThreadQueue.h"
#include "kelvo/core/Scene.h"
#include "kelvo/core/WorkerPool.h"
#include "kelvo/routine/RoutineScheduler.h"

namespace kelvo {

enum class Phase { Input, Physics, Routines, Tweens, Render, EndOfFrame };

namespace detail {
/// A small number per module type, for the engine's direct lookup table.
std::size_t NextModuleSlot();
template <class T>
std::size_t ModuleSlot() {
  static const std::size_t slot = NextModuleSlot();
  return slot;
}
}  // namespace detail

/// Base of lazily created engine modules (`Engine::Module<T>()`); T(Engine&) constructs one.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this program (the most recently constructed one still alive), or nullptr.
  static Engine* Current();

  const EngineConfig& Config() const { return config_; }
  Scene& GetScene() { return *scene_; }
  FrameTime& Time() { return time_; }
  const FrameTime& Time() const { return time_; }
  /// The wall clock of the run: the sum of the frames' unscaled steps from a start instant, so a
  /// recorded window session (its steps) replays with the same clock. Headless, the start is
  /// `startUnixMs`, or a fixed instant under a seed; in a window, the wall time at start.
  Clock& GetClock() { return *clock_; }
  /// The shared random generator's seed (`--seed`, else the one drawn from entropy).
  int Seed() const { return seed_; }
  /// Replaces the clock (tests).
  void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
  RoutineScheduler& Routines() { return *routines_; }
  MainThreadQueue& Queue() { return queue_; }
  WorkerPool& Workers() { return *workers_; }
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

  /// The module of type T, created on first use.
  template <class T>
  T& Module() {
    // Looked up many times a frame (Screen, Camera::Main, PhysicsWorld::Current...): by slot.
    const std::size_t slot = detail::ModuleSlot<T>();
    if (slot < bySlot_.size() && bySlot_[slot])
      return static_cast<T&>(*bySlot_[slot]);
    auto it = modules_.find(std::type_index(typeid(T)));
    if (it != modules_.end())
      return static_cast<T&>(*it->second);
    auto m = std::make_unique<T>(*this);
    T& ref = *m;
    moduleOrder_.push_back(m.get());
    modules_.emplace(std::type_index(typeid(T)), std::move(m));
    if (bySlot_.size() <= slot)
      bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = &ref;
    return ref;
  }
  template <class T>
  T* FindModule() const {
    auto it = modules_.find(std::type_index(typeid(T)));
    return it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  using HookId = int;
  /// Runs `hook` in `phase` every frame; lower `order` first.
  HookId AddHook(Phase phase, std::function<void()> hook, int order = 0);
  void RemoveHook(HookId id);

  /// One frame of `unscaledDelta` seconds.
  void Step(float unscaledDelta);
  /// Whether the frame is in its input phase (platform events and UI dispatch) right now.
  bool InInputPhase() const { return inInputPhase_; }
  /// Steps `frames` frames of the fixed step, or until quit.
  void RunFrames(int frames);
  /// Asks the run to end after the current frame; quit listeners run once.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }
  /// Ends the run: quit listeners, scene cleared, workers joined. Called by the destructor too.
  void Shutdown();

 private:
  struct Hook {
    HookId id;
    Phase phase;
    int order;
    std::function<void()> fn;
  };
  void RunPhase(Phase phase);

  EngineConfig config_;
  FrameTime time_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Scene> scene_;
  MainThreadQueue queue_;
  std::unique_ptr<WorkerPool> workers_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
  std::vector<EngineModule*> moduleOrder_;
  std::vector<EngineModule*> bySlot_;  // Module<T>() by detail::ModuleSlot<T>()
  std::vector<Hook> hooks_;
  HookId nextHook_ = 1;
  std::thread::id mainThread_;
  Engine* previous_ = nullptr;
  int seed_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool inInputPhase_ = false;
};

}  // namespace kelvo

/*
 * Owns the clock, routines, scene, workers and modules of one engine, and drives them frame by
 * frame. Step runs the fixed sequence of queue, hook phases, scene updates and routines, with this
 * engine installed as the current one so that static calls reach it. Shutdown tears the running
 * parts down once, and the destructor calls it before freeing the modules.
 */
#include "kelvo/core/Engine.h"

#include <algorithm>
#include <atomic>

#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Random.h"

namespace kelvo {
namespace {
Engine* current = nullptr;  // the engine being run (static access: Time, Application, Screen)
}  // namespace

Engine* Engine::Current() {
  return current;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      clock_(std::make_unique<FrameClock>()),
      routines_(std::make_unique<RoutineScheduler>(time_)),
      scene_(std::make_unique<Scene>(routines_.get())),
      workers_(std::make_unique<WorkerPool>(config_.workerThreads)),
      mainThread_(std::this_thread::get_id()),
      previous_(current) {
  // previous_ has already saved the old value in the initialiser list, so engines can nest and the
  // destructor can hand the place back.
  current = this;
  if (config_.seed) {
    seed_ = *config_.seed;
    Random::InitState(seed_);
  } else {
    seed_ = Random::InitFromEntropy();
  }
  // Headless time is simulated from a known instant; a window keeps the wall clock's start.
  if (config_.headless && config_.startUnixMs) {
    clock_->SetStartUnixMilliseconds(*config_.startUnixMs);
  } else if (config_.headless && config_.seed) {
    clock_->SetStartUnixMilliseconds(EngineConfig::kDefaultStartUnixMs);
  }
}

std::size_t detail::NextModuleSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}

Engine::~Engine() {
  Shutdown();
  // Modules go in reverse order of creation, after the scene, whose components may use them.
  for (auto it = moduleOrder_.rbegin(); it != moduleOrder_.rend(); ++it) {
    // The slot is nulled before the module is freed, so bySlot_ keeps no pointer to a dead module.
    std::replace(bySlot_.begin(), bySlot_.end(), *it, static_cast<EngineModule*>(nullptr));
    for (auto m = modules_.begin(); m != modules_.end(); ++m) {
      if (m->second.get() == *it) {
        modules_.erase(m);
        break;
      }
    }
  }
  routines_.reset();
  if (current == this)
    current = previous_;
}

Engine::HookId Engine::AddHook(Phase phase, std::function<void()> hook, int order) {
  const HookId id = nextHook_++;
  Hook h{id, phase, order, std::move(hook)};
  // upper_bound lands after equal keys, so hooks with the same phase and order run in the order
  // they were added. With orders 0, 0, 5 in one phase, a new 0 goes in third.
  auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  hooks_.insert(pos, std::move(h));
  return id;
}

void Engine::RemoveHook(HookId id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunPhase(Phase phase) {
  // Index loop: a hook may add or remove hooks.
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase == phase)
      hooks_[i].fn();
  }
}

void Engine::Step(float unscaledDelta) {
  if (shutDown_)
    return;
  Engine* outer = current;
  current = this;
  time_.BeginFrame(unscaledDelta);
  clock_->OnFrame(time_.UnscaledDeltaTime());
  queue_.Drain();
  inInputPhase_ = true;
  RunPhase(Phase::Input);
  inInputPhase_ = false;
  RunPhase(Phase::Physics);
  scene_->RunUpdate();
  routines_->Tick();
  RunPhase(Phase::Routines);
  RunPhase(Phase::Tweens);
  scene_->RunLateUpdate();
  RunPhase(Phase::Render);
  // Runs after Render and before the EndOfFrame hooks, so those hooks see the scene with this
  // frame's destroys already flushed.
  scene_->FlushDestroys();
  RunPhase(Phase::EndOfFrame);
  current = outer;
}

void Engine::RunFrames(int frames) {
  // Zero or a negative count runs until Quit. The request is tested between steps, so the frame
  // that asked to quit still finishes.
  for (int i = 0; (frames <= 0 || i < frames) && !quitRequested_; ++i)
    Step(config_.fixedStep);
}

void Engine::Quit() {
  if (quitRequested_)
    return;
  quitRequested_ = true;
  Application::RaiseQuitting();
}

void Engine::Shutdown() {
  if (shutDown_)
    return;
  Engine* outer = current;
  current = this;
  Application::RaiseQuitting();
  scene_->Clear();
  routines_->StopAll();
  workers_->Shutdown();
  queue_.Drain();  // work the workers posted last
  // Set last. From here Step does nothing, and the destructor's own call to Shutdown returns at
  // once.
  shutDown_ = true;
  current = outer;
}

}  // namespace kelvo

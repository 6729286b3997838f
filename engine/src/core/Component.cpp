/*
 * Handles the parts of a component's life that depend on its object and scene: switching it on and
 * off, and running routines in its name. enabled_ holds the wish, while enabledInternal_ records
 * that the component is registered with the scene and has had OnEnable, so each OnEnable is
 * matched by one OnDisable.
 */
#include "kelvo/core/Component.h"

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Scene.h"
#include "kelvo/routine/RoutineScheduler.h"

namespace kelvo {

// The owner and the lifecycle flags are not copied, so a copy must be attached to an object before
// it can wake.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), kinds_(other.kinds_) {}

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject().transform();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  if (!gameObject_ || !gameObject_->scene_)
    return;
  Scene& scene = *gameObject_->scene_;
  scene.MarkStructureChanged();
  if (enabled && gameObject_->ActiveInHierarchy() && awoken_ && !enabledInternal_) {
    enabledInternal_ = true;
    scene.Register(*this);
    OnEnable();
  } else if (!enabled && enabledInternal_) {
    enabledInternal_ = false;
    scene.Unregister(*this);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!gameObject_ || !gameObject_->ActiveInHierarchy() || destroying_) {
    Log::Error("cannot start a routine on \"" + (gameObject_ ? gameObject_->Name() : Name()) +
               "\": its object is not active");
    return {};
  }
  Scene* scene = gameObject_->scene_;
  RoutineScheduler* scheduler = scene ? scene->Routines() : nullptr;
  if (!scheduler)
    return {};
  // StopRoutine does not lower this count. Zero only lets StopAllRoutines skip the scheduler.
  ++routineCount_;
  return scheduler->Start(std::move(routine), Id());
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (handle.Scheduler())
    handle.Scheduler()->Stop(handle.Id());
}

void Component::StopAllRoutines() {
  if (routineCount_ == 0 || !gameObject_ || !gameObject_->scene_)
    return;
  if (RoutineScheduler* s = gameObject_->scene_->Routines())
    s->StopOwnedBy(Id());
  routineCount_ = 0;
}

}  // namespace kelvo

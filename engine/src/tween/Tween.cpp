/*
 * Implements the tween handle, which owns no tween data itself: it carries a manager, an index and
 * a generation, and looks the TweenData up again on each call. If the lookup finds nothing,
 * queries give a neutral value and setters do nothing, so a handle can be kept after its tween has
 * ended. Plain settings are written straight into the data, while From, Kill and Complete are left
 * to the manager. Setters return *this for chaining.
 */
#include "kelvo/tween/Tween.h"

#include <cmath>

#include "kelvo/core/GameObject.h"
#include "kelvo/tween/TweenManager.h"
#include "tween/TweenData.h"

namespace kelvo::tween {

namespace {
// Runs fn on the tween's data if it still exists. The reference is meant for the length of the
// call and should not be stored.
template <class Fn>
void With(TweenManager* manager, std::uint32_t index, std::uint32_t generation, Fn&& fn) {
  if (!manager)
    return;
  if (detail::TweenData* d = manager->Find(index, generation))
    fn(*d);
}
}  // namespace

bool Tween::IsActive() const {
  return manager_ && manager_->Find(index_, generation_) != nullptr;
}

// A tween that is gone also gives false, so false alone does not mean it is still running;
// IsActive tells the two apart.
bool Tween::IsComplete() const {
  const detail::TweenData* d = manager_ ? manager_->Find(index_, generation_) : nullptr;
  return d && d->complete;
}

bool Tween::IsNested() const {
  const detail::TweenData* d = manager_ ? manager_->Find(index_, generation_) : nullptr;
  return d && d->parent >= 0;
}

float Tween::Elapsed() const {
  const detail::TweenData* d = manager_ ? manager_->Find(index_, generation_) : nullptr;
  return d ? static_cast<float>(d->elapsed) : 0.f;
}

// With loops included, 2 seconds and 3 loops give 6, and endless looping gives -1, so callers must
// check for a negative result before doing sums with it. The delay is not added.
float Tween::Duration(bool includeLoops) const {
  const detail::TweenData* d = manager_ ? manager_->Find(index_, generation_) : nullptr;
  if (!d)
    return 0.f;
  if (!includeLoops)
    return static_cast<float>(d->duration);
  return d->loops < 0 ? -1.f : static_cast<float>(d->duration * d->loops);
}

int Tween::CompletedLoops() const {
  const detail::TweenData* d = manager_ ? manager_->Find(index_, generation_) : nullptr;
  return d ? d->completedLoops : 0;
}

Tween& Tween::SetEase(Ease ease) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) { d.ease = ease; });
  return *this;
}

// Negative, NaN and infinite delays all become 0.
Tween& Tween::SetDelay(float seconds) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) {
    d.delay = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
  });
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) {
    if (d.parent >= 0)
      return;  // its place in the sequence is fixed
    // 0 becomes 1, and anything below -1 becomes -1, the endless value that Duration tests for: -5
    // is stored as -1, 3 stays 3.
    d.loops = loops == 0 ? 1 : (loops < -1 ? -1 : loops);
    d.loopType = type;
  });
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) { d.unscaled = unscaled; });
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) { d.autoKill = autoKill; });
  return *this;
}

// Has no effect once the end value is resolved, so call it while setting the tween up.
Tween& Tween::SetRelative(bool relative) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) {
    if (!d.endResolved)
      d.relative = relative;
  });
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) { d.snapping = snapping; });
  return *this;
}

Tween& Tween::SetId(int id) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) { d.id = id; });
  return *this;
}

// Sets both the id and the key, and null clears both. A key of one's own must be set with
// SetTargetKey afterwards, or this call overwrites it.
Tween& Tween::SetTarget(const Object* target) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) {
    d.target = target ? target->Id() : ObjectId{};
    d.key = target;
  });
  return *this;
}

Tween& Tween::SetTargetKey(const void* key) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) { d.key = key; });
  return *this;
}

Tween& Tween::SetLink(const GameObject& object, LinkBehaviour behaviour) {
  With(manager_, index_, generation_, [&](detail::TweenData& d) {
    d.link = object.Id();
    d.linkBehaviour = behaviour;
  });
  return *this;
}

// Null with a count of 0 tells ApplyFrom that no start value is given; the overloads below pass
// their components and how many there are.
Tween& Tween::From(bool relative) {
  if (manager_)
    manager_->ApplyFrom(index_, generation_, nullptr, 0, relative);
  return *this;
}

Tween& Tween::From(float value) {
  if (manager_)
    manager_->ApplyFrom(index_, generation_, &value, 1, false);
  return *this;
}

Tween& Tween::From(const Vector2& value) {
  // A local array, so the pointer passed on is good only until this call returns.
  const float v[2] = {value.x, value.y};
  if (manager_)
    manager_->ApplyFrom(index_, generation_, v, 2, false);
  return *this;
}

Tween& Tween::From(const Vector3& value) {
  const float v[3] = {value.x, value.y, value.z};
  if (manager_)
    manager_->ApplyFrom(index_, generation_, v, 3, false);
  return *this;
}

Tween& Tween::From(const Color& value) {
  const float v[4] = {value.r, value.g, value.b, value.a};
  if (manager_)
    manager_->ApplyFrom(index_, generation_, v, 4, false);
  return *this;
}

// There is one slot for each kind of callback: a second call replaces the first, and an empty
// function clears it.
Tween& Tween::OnStart(std::function<void()> callback) {
  With(manager_, index_, generation_,
       [&](detail::TweenData& d) { d.onStart = std::move(callback); });
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  With(manager_, index_, generation_,
       [&](detail::TweenData& d) { d.onUpdate = std::move(callback); });
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  With(manager_, index_, generation_,
       [&](detail::TweenData& d) { d.onStepComplete = std::move(callback); });
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  With(manager_, index_, generation_,
       [&](detail::TweenData& d) { d.onComplete = std::move(callback); });
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  With(manager_, index_, generation_,
       [&](detail::TweenData& d) { d.onKill = std::move(callback); });
  return *this;
}

void Tween::Kill(bool complete) {
  if (manager_)
    manager_->Kill(index_, generation_, complete);
}

void Tween::Complete() {
  if (manager_)
    manager_->Complete(index_, generation_);
}

}  // namespace kelvo::tween

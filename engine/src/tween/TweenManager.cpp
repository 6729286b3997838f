/*
 * Advances tweens, sequences and delayed calls in the engine's tween phase. Advance walks order_,
 * UpdateTop uses up the delay, and GotoTime jumps to an absolute time, writes the value through
 * ApplyValue and fires callbacks; for a sequence, ProcessItems passes the jump down to the nested
 * tweens. Callbacks may kill, jump or create tweens in the middle of this, so slots keep fixed
 * addresses, a generation tells a reused slot from its earlier tween, and a version tells a
 * running jump that a newer one replaced it. Killed slots wait in graveyard_ until Collect
 * recycles them after the walk.
 */
#include "kelvo/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "tween/TweenData.h"

namespace kelvo::tween {

using detail::ItemKind;
using detail::SequenceItem;
using detail::TweenData;
using detail::ValueKind;

namespace {

// KillNow raises the generation, so a handle taken before the kill fails here even after the slot
// is in use again.
bool Alive(const TweenData& d, std::uint32_t generation) {
  return d.alive && d.generation == generation;
}

// Length with loops but without delay; a negative loop count means endless and gives infinity.
double FullDuration(const TweenData& d) {
  return d.loops < 0 ? std::numeric_limits<double>::infinity() : d.duration * d.loops;
}

// NaN, infinite and negative lengths become 0, so the time arithmetic further down stays finite.
float Sanitise(float seconds) {
  return std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
}

// Whether the link and target still allow the tween to run.
bool Attached(const TweenData& d) {
  if (!d.link.IsNull()) {
    // The cast relies on link holding the id of a GameObject, not of some other Object.
    auto* object = static_cast<GameObject*>(Object::Resolve(d.link));
    if (!object)
      return false;
    // A pending destroy marks only the destroyed root; its subtree goes with it.
    for (const GameObject* g = object; g; g = g->Parent()) {
      if (g->IsDestroying())
        return false;
    }
    if (d.linkBehaviour == LinkBehaviour::KillOnDeactivate && !object->ActiveInHierarchy()) {
      return false;
    }
  }
  // A null target means the tween was not bound to an object, which is no reason to stop it.
  return d.target.IsNull() || Object::Resolve(d.target) != nullptr;
}

}  // namespace

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
  // The hook captures this, so the destructor has to remove it before the manager goes away.
  hook_ = engine_.AddHook(Phase::Tweens, [this] {
    Advance(engine_.Time().DeltaTime(), engine_.Time().UnscaledDeltaTime());
  });
  Reserve(256);
}

TweenManager::~TweenManager() {
  engine_.RemoveHook(hook_);
}

TweenManager* TweenManager::Current() {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("tween: no engine is running");
    return nullptr;
  }
  return &engine->Module<TweenManager>();
}

// Creates the slots up front and gives the bookkeeping vectors the same capacity, so up to this
// many tweens need no new slot storage. A smaller count than already exists adds no slots.
void TweenManager::Reserve(std::size_t tweens) {
  order_.reserve(tweens);
  graveyard_.reserve(tweens);
  free_.reserve(tweens);
  slots_.reserve(tweens);
  while (slots_.size() < tweens) {
    free_.push_back(static_cast<std::uint32_t>(slots_.size()));
    slots_.push_back(std::make_unique<TweenData>());
  }
  // Lowest slots first, so storage fills in order.
  std::sort(free_.begin(), free_.end(), std::greater<>());
}

// Takes the back of free_, which after Reserve(4) holds 3, 2, 1, 0 and so yields slot 0 first. The
// slot is blank already, because Collect resets it before putting it on the list.
std::uint32_t TweenManager::Allocate() {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<TweenData>());
  }
  TweenData& d = *slots_[slot];
  d.alive = true;
  // What a tap starts is first drawn as it starts (a popup's first frame at scale 0), so a tween
  // made during input dispatch waits for the next frame's tween phase.
  if (engine_.InInputPhase())
    d.bornInInputOf = engine_.Time().FrameCount();
  order_.push_back(slot);
  return slot;
}

// Turns a handle into its data, or null when the index is out of range or the tween has been
// killed.
TweenData* TweenManager::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= slots_.size())
    return nullptr;
  TweenData& d = *slots_[index];
  return Alive(d, generation) ? &d : nullptr;
}

const TweenData* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index >= slots_.size())
    return nullptr;
  const TweenData& d = *slots_[index];
  return Alive(d, generation) ? &d : nullptr;
}

// --- Making tweens -------------------------------------------------------------------------

Tween TweenManager::MakeValue(ValueKind kind, int dims, std::function<void(float*)> get,
                              std::function<void(const float*)> set, const float* end,
                              float duration) {
  // The getter is stored but not called here: the start value is read at the first update, so the
  // tween begins from wherever the property is by then. The end may still be a relative offset at
  // this point. dims must not exceed the four floats a slot holds.
  const std::uint32_t slot = Allocate();
  TweenData& d = *slots_[slot];
  d.kind = kind;
  d.dims = dims;
  d.get = std::move(get);
  d.set = std::move(set);
  for (int i = 0; i < dims; ++i)
    d.end[i] = end[i];
  d.duration = Sanitise(duration);
  return Tween(this, slot, d.generation);
}

Tween TweenManager::ToFloat(std::function<float()> getter, std::function<void(float)> setter,
                            float end, float duration) {
  // An empty getter reads as zero and an empty setter drops the value, so neither makes the call
  // throw.
  return MakeValue(
      ValueKind::Float, 1, [g = std::move(getter)](float* v) { v[0] = g ? g() : 0.f; },
      [s = std::move(setter)](const float* v) {
        if (s)
          s(v[0]);
      },
      &end, duration);
}

Tween TweenManager::ToVector2(std::function<Vector2()> getter,
                              std::function<void(const Vector2&)> setter, const Vector2& end,
                              float duration) {
  const float e[2] = {end.x, end.y};
  return MakeValue(
      ValueKind::Vector2, 2,
      [g = std::move(getter)](float* v) {
        const Vector2 c = g ? g() : Vector2{0.f};
        v[0] = c.x;
        v[1] = c.y;
      },
      [s = std::move(setter)](const float* v) {
        if (s)
          s(Vector2{v[0], v[1]});
      },
      e, duration);
}

namespace {
// Shared by the vector, Euler and path tweens, which differ in their ValueKind and not in how they
// read or write.
std::function<void(float*)> Vector3Getter(std::function<Vector3()> getter) {
  return [g = std::move(getter)](float* v) {
    const Vector3 c = g ? g() : Vector3{0.f};
    v[0] = c.x;
    v[1] = c.y;
    v[2] = c.z;
  };
}
std::function<void(const float*)> Vector3Setter(std::function<void(const Vector3&)> setter) {
  return [s = std::move(setter)](const float* v) {
    if (s)
      s(Vector3{v[0], v[1], v[2]});
  };
}
}  // namespace

Tween TweenManager::ToVector3(std::function<Vector3()> getter,
                              std::function<void(const Vector3&)> setter, const Vector3& end,
                              float duration) {
  const float e[3] = {end.x, end.y, end.z};
  return MakeValue(ValueKind::Vector3, 3, Vector3Getter(std::move(getter)),
                   Vector3Setter(std::move(setter)), e, duration);
}

Tween TweenManager::ToColor(std::function<Color()> getter, std::function<void(const Color&)> setter,
                            const Color& end, float duration) {
  const float e[4] = {end.r, end.g, end.b, end.a};
  return MakeValue(
      ValueKind::Color, 4,
      [g = std::move(getter)](float* v) {
        const Color c = g ? g() : Color{};
        v[0] = c.r;
        v[1] = c.g;
        v[2] = c.b;
        v[3] = c.a;
      },
      [s = std::move(setter)](const float* v) {
        if (s)
          s(Color{v[0], v[1], v[2], v[3]});
      },
      e, duration);
}

Tween TweenManager::ToQuaternion(std::function<Quaternion()> getter,
                                 std::function<void(const Quaternion&)> setter,
                                 const Quaternion& end, float duration) {
  // Components are stored as x, y, z, w, while the Quaternion constructor takes w first; the
  // lambdas below reorder them in both directions.
  const float e[4] = {end.x, end.y, end.z, end.w};
  return MakeValue(
      ValueKind::Quaternion, 4,
      [g = std::move(getter)](float* v) {
        const Quaternion q = g ? g() : Quaternion{1.f, 0.f, 0.f, 0.f};
        v[0] = q.x;
        v[1] = q.y;
        v[2] = q.z;
        v[3] = q.w;
      },
      [s = std::move(setter)](const float* v) {
        if (s)
          s(Quaternion{v[3], v[0], v[1], v[2]});
      },
      e, duration);
}

Tween TweenManager::ToEuler(std::function<Vector3()> getter,
                            std::function<void(const Vector3&)> setter, const Vector3& endDegrees,
                            float duration) {
  // Same storage as ToVector3; the Euler kind makes GotoTime compute the change per axis with
  // DeltaAngle.
  const float e[3] = {endDegrees.x, endDegrees.y, endDegrees.z};
  return MakeValue(ValueKind::Euler, 3, Vector3Getter(std::move(getter)),
                   Vector3Setter(std::move(setter)), e, duration);
}

Tween TweenManager::ToPath(std::function<Vector3()> getter,
                           std::function<void(const Vector3&)> setter, TweenPath path,
                           float duration) {
  // The end is a placeholder: ApplyValue adds the path's offset to the start value and does not
  // read end or change for a path.
  const float e[3] = {0.f, 0.f, 0.f};
  Tween t = MakeValue(ValueKind::Path, 3, Vector3Getter(std::move(getter)),
                      Vector3Setter(std::move(setter)), e, duration);
  TweenData& d = *slots_[t.Index()];
  d.path = std::move(path);
  d.ease = Ease::Linear;  // the path's segments carry the shape
  return t;
}

Tween TweenManager::Value(float from, float to, float duration,
                          std::function<void(float)> onValue) {
  Tween t = MakeValue(ValueKind::Float, 1, nullptr, nullptr, &to, duration);
  TweenData& d = *slots_[t.Index()];
  // The callback stays in the slot, and `set` reaches it through the slot's stable address:
  // wrapping it instead would put a copy on the heap for every value tween.
  d.onValue = std::move(onValue);
  d.set = [data = &d](const float* v) {
    if (data->onValue)
      data->onValue(v[0]);
  };
  // With the start fixed, GotoTime does not ask for a getter, which is why none was passed.
  d.start[0] = from;
  d.startFixed = true;
  return t;
}

Sequence TweenManager::MakeSequence() {
  const std::uint32_t slot = Allocate();
  TweenData& d = *slots_[slot];
  d.isSequence = true;
  d.ease = Ease::Linear;
  return Sequence(this, slot, d.generation);
}

// A tween with no value whose duration is the wait, so the callback is its onComplete. With 0
// seconds it fires at the first update with a positive step, not inside this call.
Tween TweenManager::DelayedCall(float seconds, std::function<void()> callback, bool unscaled) {
  const std::uint32_t slot = Allocate();
  TweenData& d = *slots_[slot];
  d.duration = Sanitise(seconds);
  d.ease = Ease::Linear;
  d.unscaled = unscaled;
  d.onComplete = std::move(callback);
  return Tween(this, slot, d.generation);
}

// --- Building sequences --------------------------------------------------------------------

void TweenManager::AddItem(std::uint32_t index, std::uint32_t generation, Placement placement,
                           float at, const Tween* tween, std::function<void()> callback) {
  TweenData* s = Find(index, generation);
  if (!s || !s->isSequence)
    return;
  // Once started, a sequence may be in the middle of ProcessItems, which holds references into
  // items. Once nested, its length has been copied into the parent's item, and a later change
  // would not reach it.
  if (s->started || s->parent >= 0) {
    Log::Error("tween: a sequence cannot change once it has started or been nested");
    return;
  }
  SequenceItem item;
  double length = 0.0;
  double gap = 0.0;
  if (tween) {
    TweenData* c = tween->Manager() == this ? Find(tween->Index(), tween->Generation()) : nullptr;
    if (!c) {
      Log::Warning("tween: a dead or empty tween was not added to the sequence");
      return;
    }
    // Refusing the sequence itself, nested tweens and tweens already under way keeps ownership a
    // tree in which each child has one parent and begins at time 0.
    if (c == s || c->parent >= 0 || c->started || c->delayElapsed > 0.0) {
      Log::Error("tween: only a fresh top-level tween can be nested in a sequence");
      return;
    }
    // An endless child has no length, so nothing could be placed after it.
    if (c->loops < 0) {
      Log::Error("tween: an endless tween cannot be nested in a sequence");
      return;
    }
    // From here on Advance skips the child and the sequence drives it. Its delay turns into a gap
    // before the item, because GotoTime does not look at the delay of a nested tween.
    c->parent = static_cast<int>(index);
    gap = c->delay;
    c->delay = 0.0;
    item.kind = ItemKind::Tween;
    item.slot = tween->Index();
    length = c->duration * c->loops;
  } else {
    item.kind = ItemKind::Callback;
    item.callback = std::move(callback);
  }

  // Example: a 5 s sequence gets a 2 s tween with a 1 s delay appended. insertAt is 5, the item
  // starts at 6 and the sequence grows to 8. Joining a 4 s tween then uses lastInsert, 5 without
  // the gap, and extends the sequence to 9.
  double insertAt = 0.0;
  switch (placement) {
    case Placement::Append:
      insertAt = s->duration;
      break;
    case Placement::Join:
      insertAt = s->lastInsert;
      break;
    case Placement::Insert:
      insertAt = std::max(0.0, static_cast<double>(at));
      break;
    case Placement::Prepend: {
      // Everything already placed moves back by the delay and length of the new item. lastInsert
      // becomes 0, so a following Join runs alongside the prepended item.
      const double shift = gap + length;
      for (SequenceItem& i : s->items)
        i.start += shift;
      s->duration += shift;
      s->lastInsert = 0.0;
      item.start = gap;
      item.duration = length;
      // lower_bound puts the item ahead of others with the same start, which matters for a
      // prepended callback: it shifts nothing and must still fire first.
      auto pos = std::lower_bound(s->items.begin(), s->items.end(), item.start,
                                  [](const SequenceItem& i, double t) { return i.start < t; });
      s->items.insert(pos, std::move(item));
      return;
    }
  }
  item.start = insertAt + gap;
  item.duration = length;
  s->lastInsert = insertAt;
  s->duration = std::max(s->duration, item.start + length);
  // upper_bound keeps insertion order among equal starts, so callbacks appended at the same time
  // fire in the order they were added.
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), item.start,
                              [](double t, const SequenceItem& i) { return t < i.start; });
  s->items.insert(pos, std::move(item));
}

void TweenManager::AddInterval(std::uint32_t index, std::uint32_t generation, float seconds,
                               bool prepend) {
  TweenData* s = Find(index, generation);
  if (!s || !s->isSequence)
    return;
  if (s->started || s->parent >= 0) {
    Log::Error("tween: a sequence cannot change once it has started or been nested");
    return;
  }
  const double length = Sanitise(seconds);
  if (prepend) {
    for (SequenceItem& i : s->items)
      i.start += length;
    s->lastInsert += length;
    s->duration += length;
  } else {
    // After a 2 s interval on a 3 s sequence, Append places its item at 5 and Join places it at 3,
    // where the interval begins.
    s->lastInsert = s->duration;
    s->duration += length;
  }
}

// --- From ----------------------------------------------------------------------------------

void TweenManager::ApplyFrom(std::uint32_t index, std::uint32_t generation, const float* value,
                             int dims, bool relative) {
  // With a value, the tween starts there and keeps its own end. Without one, the ends swap: at 5
  // with an end of 2, it runs from 2 to 5, or from 7 to 5 when relative.
  TweenData* d = Find(index, generation);
  if (!d)
    return;
  if (d->isSequence || d->kind == ValueKind::None || d->kind == ValueKind::Path || d->started) {
    Log::Error("tween: From applies to property tweens before their first update");
    return;
  }
  if (value && dims != d->dims && !(d->kind == ValueKind::Color && dims == 4)) {
    Log::Error("tween: From value does not match the tween's value type");
    return;
  }
  if (value) {
    for (int i = 0; i < d->dims; ++i)
      d->start[i] = value[i];
  } else {
    float current[4] = {};
    if (d->get)
      d->get(current);
    d = &*slots_[index];
    for (int i = 0; i < d->dims; ++i) {
      const float given = d->end[i];
      d->end[i] = current[i];
      d->start[i] = relative && d->kind != ValueKind::Quaternion ? current[i] + given : given;
    }
    // The end is now an absolute value read from the property; leaving this false would let a
    // relative tween add the start to it again.
    d->endResolved = true;
  }
  d->startFixed = true;
  d->valuesReady = false;
  // The start is written at once, so the property does not show its old value until the first
  // update.
  if (d->set)
    d->set(d->start);
}

// --- Frame ---------------------------------------------------------------------------------

void TweenManager::Advance(float scaledDelta, float unscaledDelta) {
  advancing_ = true;
  const int frame = engine_.Time().FrameCount();
  // The loop goes by index because callbacks can append to order_ and reallocate it.
  const std::size_t count = order_.size();  // tweens made from here on wait for the next frame
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t slot = order_[i];
    const TweenData& d = *slots_[slot];
    if (!d.alive || d.parent >= 0 || d.complete || d.bornInInputOf == frame)
      continue;
    const float delta = d.unscaled ? unscaledDelta : scaledDelta;
    if (!(delta > 0.f))
      continue;  // a zero step moves nothing and fires nothing
    UpdateTop(slot, delta);
  }
  advancing_ = false;
  // Cleanup waits until the walk is over: removing entries earlier would shift the ones not yet
  // visited, and a killed slot may still be in use by the jump that killed it.
  Collect();
}

void TweenManager::Collect() {
  // Nested tweens leave the list as well, since their sequence reaches them through its items.
  // Dead slots must leave before reuse, or Allocate would list them twice and they would advance
  // twice a frame.
  std::erase_if(order_, [this](std::uint32_t slot) {
    const TweenData& d = *slots_[slot];
    return !d.alive || d.parent >= 0;
  });
  for (std::uint32_t slot : graveyard_) {
    slots_[slot]->Reset();
    free_.push_back(slot);
  }
  graveyard_.clear();
}

void TweenManager::UpdateTop(std::uint32_t slot, double delta) {
  TweenData& d = *slots_[slot];
  if (!Attached(d)) {
    KillNow(slot);
    return;
  }
  // Time left over from the delay goes to the tween: with a delay of 0.5, 0.4 already waited and a
  // step of 0.3, it starts 0.2 s in.
  if (d.delayElapsed < d.delay) {
    d.delayElapsed += delta;
    if (d.delayElapsed < d.delay)
      return;
    delta = d.delayElapsed - d.delay;
    d.delayElapsed = d.delay;
  }
  GotoTime(slot, d.elapsed + delta);
}

// Runs a callback and tells the caller whether it may go on. False means the callback killed the
// tween or jumped it elsewhere, so the caller must return without touching its state. An empty
// callback counts as success.
bool TweenManager::Fire(std::uint32_t slot, std::uint32_t generation, std::uint32_t version,
                        const std::function<void()>& callback) {
  if (callback)
    callback();
  const TweenData& d = *slots_[slot];
  return Alive(d, generation) && d.version == version;
}

// Jumps to an absolute time, loops included. The order is onStart, then the value or the items,
// onUpdate, the remaining onStepComplete calls and onComplete. A sequence crossing a cycle
// boundary fires that step-complete earlier, between its cycles.
void TweenManager::GotoTime(std::uint32_t slot, double elapsed) {
  TweenData* d = slots_[slot].get();  // storage is stable: slots are never moved
  const std::uint32_t gen = d->generation;
  // Raised before any callback runs, so an outer jump on the same slot finds its version outdated
  // and stops.
  const std::uint32_t ver = ++d->version;
  const bool endless = d->loops < 0;
  const double cycle = d->duration;
  const double full = FullDuration(*d);
  if (elapsed > full)
    elapsed = full;
  d->elapsed = elapsed;
  d->touched = true;

  if (!d->started) {
    // Set before the callback, so a jump made inside onStart does not fire it again.
    d->started = true;
    if (!Fire(slot, gen, ver, d->onStart))
      return;
  }

  bool done = false;
  int loopsDone = 0;
  double local = 0.0;  // seconds into the current cycle
  // A zero-length cycle cannot be divided by. A finite tween finishes at once; an endless one
  // counts one loop for each update.
  if (cycle <= 0.0) {
    done = !endless;
    loopsDone = endless ? d->completedLoops + 1 : d->loops;
    local = 0.0;
  } else if (!endless && elapsed >= full) {
    done = true;
    loopsDone = d->loops;
    local = cycle;
  } else {
    // Example: with a 2 s cycle, 3 loops and elapsed 5, two loops are done and local is 1. At
    // exactly 4, local is 0, the start of the third cycle; the full 6 takes the branch above and
    // stays at the end.
    loopsDone = static_cast<int>(std::floor(elapsed / cycle));
    local = elapsed - loopsDone * cycle;
  }
  const int crossed = std::max(0, loopsDone - d->completedLoops);
  int stepsLeft = crossed;

  if (d->isSequence) {
    // A cycle boundary inside this step: the cycle's items finish, its step-complete fires,
    // then the sequence rewinds, so the next cycle's callbacks come after it in time order.
    for (int k = 0; k < crossed; ++k) {
      if (!ProcessItems(slot, cycle))
        return;
      // The last cycle is not rewound, so the items keep their final values. Its step-complete
      // stays in stepsLeft and fires after onUpdate.
      if (done && k == crossed - 1)
        break;
      d->completedLoops += 1;
      --stepsLeft;
      if (!Fire(slot, gen, ver, d->onStepComplete))
        return;
      Rewind(slot);
    }
    if (!done && !ProcessItems(slot, local))
      return;
  } else {
    // Start, end and change are worked out once, at the first jump. Later cycles reuse them, so a
    // restart returns to the original start instead of wherever the property is now.
    if (!d->valuesReady && d->kind != ValueKind::None) {
      if (!d->startFixed) {
        if (d->get)
          d->get(d->start);
        d->startFixed = true;
      }
      if (!d->endResolved) {
        if (d->relative) {
          if (d->kind == ValueKind::Quaternion) {
            const Quaternion s{d->start[3], d->start[0], d->start[1], d->start[2]};
            const Quaternion by{d->end[3], d->end[0], d->end[1], d->end[2]};
            // A relative rotation is composed rather than added, with the offset on the right of
            // the start.
            const Quaternion e = s * by;
            d->end[0] = e.x;
            d->end[1] = e.y;
            d->end[2] = e.z;
            d->end[3] = e.w;
          } else {
            for (int i = 0; i < d->dims; ++i)
              d->end[i] += d->start[i];
          }
        }
        d->endResolved = true;
      }
      for (int i = 0; i < d->dims; ++i) {
        // Relative Euler tweens use the plain difference, so a relative 720 keeps its two full
        // turns.
        d->change[i] = d->kind == ValueKind::Euler && !d->relative
                           ? math::DeltaAngle(d->start[i], d->end[i])
                           : d->end[i] - d->start[i];
      }
      d->valuesReady = true;
    }
    float t = 1.f;
    // At the end, loopsDone is already one past the last cycle, so the index steps back. With Yoyo
    // and 2 loops it is 1, which is odd: t flips from 1 to 0 and the tween ends at its start.
    int cycleIndex = done ? d->loops - 1 : loopsDone;
    if (cycle > 0.0 && !done)
      t = static_cast<float>(local / cycle);
    if (cycle <= 0.0)
      cycleIndex = std::max(0, loopsDone - 1);
    if (d->loopType == LoopType::Yoyo && (cycleIndex & 1))
      t = 1.f - t;
    if (d->kind != ValueKind::None)
      ApplyValue(*d, t);
  }
  d->completedLoops = loopsDone;

  if (!Fire(slot, gen, ver, d->onUpdate))
    return;
  for (int k = 0; k < stepsLeft; ++k) {
    if (!Fire(slot, gen, ver, d->onStepComplete))
      return;
  }
  if (done) {
    d->complete = true;
    if (!Fire(slot, gen, ver, d->onComplete))
      return;
    // A finished nested tween stays alive, because its sequence may rewind and play it again; it
    // dies with the sequence.
    if (d->autoKill && d->parent < 0)
      KillNow(slot);
  }
}

// Brings the items up to a time within the current cycle, in order of their start. A tween that
// starts first moves all the way before a later callback fires, even when that callback falls
// inside the tween. Returns false once a callback has killed or jumped the sequence.
bool TweenManager::ProcessItems(std::uint32_t slot, double to) {
  TweenData* s = slots_[slot].get();
  const std::uint32_t gen = s->generation;
  const std::uint32_t ver = s->version;
  for (std::size_t i = 0; i < s->items.size(); ++i) {
    SequenceItem& item = s->items[i];
    if (item.kind == ItemKind::Callback) {
      if (!item.fired && item.start <= to) {
        item.fired = true;  // before the call: a re-entrant jump must not fire it again
        if (!Fire(slot, gen, ver, item.callback))
          return false;
      }
      continue;
    }
    const TweenData& c = *slots_[item.slot];
    // Finished children are skipped until Rewind clears complete, so their callbacks do not repeat
    // within a cycle.
    if (to < item.start || c.complete || !c.alive)
      continue;
    // The child's time is cut to its length: for a start of 1 and a length of 2, time 2.5 gives
    // 1.5 and time 10 gives 2, which completes it.
    GotoTime(item.slot, std::min(to - item.start, item.duration));
    if (!Alive(*s, gen) || s->version != ver)
      return false;
  }
  return true;
}

// Prepares the items for the next cycle. It goes backwards so that, when several tweens drive the
// same property, the earliest writes its start value last. started is kept, so a child's onStart
// does not fire again each cycle.
void TweenManager::Rewind(std::uint32_t slot) {
  TweenData& s = *slots_[slot];
  for (std::size_t i = s.items.size(); i-- > 0;) {
    SequenceItem& item = s.items[i];
    item.fired = false;
    if (item.kind != ItemKind::Tween)
      continue;
    TweenData& c = *slots_[item.slot];
    // A child not reached in this cycle has written nothing, so there is nothing to undo.
    if (!c.touched)
      continue;
    if (c.isSequence)
      Rewind(item.slot);
    c.elapsed = 0.0;
    c.completedLoops = 0;
    c.complete = false;
    c.touched = false;
    if (!c.isSequence && c.valuesReady)
      ApplyValue(c, 0.f);
  }
}

// Takes t from 0 to 1 within a cycle, with Yoyo already applied; easing happens here. Quaternions
// use slerp between start and end and do not read change.
void TweenManager::ApplyValue(TweenData& d, float t) {
  if (!d.set)
    return;
  float v[4];
  if (d.kind == ValueKind::Path) {
    const Vector3 offset = d.path.Evaluate(Evaluate(d.ease, t));
    v[0] = d.start[0] + offset.x;
    v[1] = d.start[1] + offset.y;
    v[2] = d.start[2] + offset.z;
  } else if (d.kind == ValueKind::Quaternion) {
    const float e = Evaluate(d.ease, t);
    const Quaternion a{d.start[3], d.start[0], d.start[1], d.start[2]};
    const Quaternion b{d.end[3], d.end[0], d.end[1], d.end[2]};
    const Quaternion q = glm::normalize(glm::slerp(a, b, e));
    v[0] = q.x;
    v[1] = q.y;
    v[2] = q.z;
    v[3] = q.w;
  } else {
    const float e = Evaluate(d.ease, t);
    for (int i = 0; i < d.dims; ++i)
      v[i] = d.start[i] + d.change[i] * e;
  }
  // Rounding the components of a quaternion would no longer give the intended rotation, so
  // snapping leaves them alone.
  if (d.snapping && d.kind != ValueKind::Quaternion) {
    for (int i = 0; i < d.dims; ++i)
      v[i] = std::nearbyint(v[i]);
  }
  d.set(v);
}

// --- Kill and complete ---------------------------------------------------------------------

void TweenManager::KillNow(std::uint32_t slot) {
  TweenData& d = *slots_[slot];
  if (!d.alive)
    return;
  d.alive = false;
  ++d.generation;
  // On wrap-around 0 is skipped, so no live slot has generation 0.
  if (d.generation == 0)
    d.generation = 1;
  ++d.version;
  graveyard_.push_back(slot);
  if (d.isSequence) {
    for (std::size_t i = 0; i < d.items.size(); ++i) {
      if (d.items[i].kind == ItemKind::Tween)
        KillNow(d.items[i].slot);
    }
  }
  if (d.onKill)
    d.onKill();
}

// Skips any remaining delay and jumps to the end, which fires the callbacks on the way. Endless
// tweens have no end and are left as they are.
void TweenManager::CompleteNow(std::uint32_t slot) {
  TweenData& d = *slots_[slot];
  if (!d.alive || d.complete || d.loops < 0)
    return;
  d.delayElapsed = d.delay;
  GotoTime(slot, FullDuration(d));
}

void TweenManager::Kill(std::uint32_t index, std::uint32_t generation, bool complete) {
  TweenData* d = Find(index, generation);
  if (!d)
    return;
  if (d->parent >= 0) {
    Log::Warning("tween: a nested tween is owned by its sequence; kill the sequence");
    return;
  }
  if (complete)
    CompleteNow(index);
  // Completing may already have killed the tween through autoKill or a callback, so the handle is
  // looked up again.
  if (Find(index, generation))
    KillNow(index);
}

void TweenManager::Complete(std::uint32_t index, std::uint32_t generation) {
  TweenData* d = Find(index, generation);
  if (!d)
    return;
  if (d->parent >= 0) {
    Log::Warning("tween: a nested tween is owned by its sequence; complete the sequence");
    return;
  }
  CompleteNow(index);
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  // Kill leaves order_ at its length or longer, so the index stays valid while callbacks run;
  // tweens they add are visited too. A sequence counts as one.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t slot = order_[i];
    const TweenData& d = *slots_[slot];
    if (!d.alive || d.parent >= 0)
      continue;
    Kill(slot, d.generation, complete);
    ++n;
  }
  return n;
}

int TweenManager::KillTweensOf(ObjectId target, bool complete) {
  if (target.IsNull())
    return 0;
  int n = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t slot = order_[i];
    const TweenData& d = *slots_[slot];
    // Only top-level tweens are matched; one nested in a sequence is left to its owner even when
    // the target fits.
    if (!d.alive || d.parent >= 0 || d.target != target)
      continue;
    Kill(slot, d.generation, complete);
    ++n;
  }
  return n;
}

// The key is compared as an address and not dereferenced, so it may outlive what it points to.
int TweenManager::KillTweensOf(const void* key, bool complete) {
  if (!key)
    return 0;
  int n = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t slot = order_[i];
    const TweenData& d = *slots_[slot];
    if (!d.alive || d.parent >= 0 || d.key != key)
      continue;
    Kill(slot, d.generation, complete);
    ++n;
  }
  return n;
}

// Tweens without an id of their own hold 0, so passing 0 matches them all.
int TweenManager::KillById(int id, bool complete) {
  int n = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t slot = order_[i];
    const TweenData& d = *slots_[slot];
    if (!d.alive || d.parent >= 0 || d.id != id)
      continue;
    Kill(slot, d.generation, complete);
    ++n;
  }
  return n;
}

// order_ can still list killed and nested tweens until the next Collect, hence the filter.
// Finished tweens kept by autoKill being off are counted.
std::size_t TweenManager::ActiveCount() const {
  std::size_t n = 0;
  for (std::uint32_t slot : order_) {
    const TweenData& d = *slots_[slot];
    if (d.alive && d.parent < 0)
      ++n;
  }
  return n;
}

}  // namespace kelvo::tween

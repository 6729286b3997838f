#pragma once
// Weak handle to a running tween, sequence or delayed call (index + generation into the tween
// manager's storage). A handle reads dead (IsActive() false) once its tween has been killed,
// including by auto-kill after completion; every operation on a dead or empty handle does
// nothing. Handles must not outlive the engine whose manager made them.
//
// Configure a tween right after making it, before its first update (and before nesting it in a
// sequence): setters change what the next update does, not what has already happened.

#include <cstdint>
#include <functional>

#include "kelvo/core/Math.h"
#include "kelvo/core/Object.h"
#include "kelvo/tween/Ease.h"

namespace kelvo {
class GameObject;
}

namespace kelvo::tween {

class TweenManager;

enum class LoopType {
  /// Each cycle snaps back to the start values.
  Restart,
  /// Odd cycles play backwards (plain tweens; a sequence treats it as Restart).
  Yoyo,
};

enum class LinkBehaviour {
  /// Killed at its next update once the object is destroyed (or being destroyed).
  KillOnDestroy,
  /// As above, and also killed at its next update while the object is inactive in the hierarchy.
  KillOnDeactivate,
};

class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  /// Still alive: not killed (a completed tween with auto-kill is dead).
  bool IsActive() const;
  /// Alive and played to its end (only seen with SetAutoKill(false)).
  bool IsComplete() const;
  /// Nested in a sequence, which owns it.
  bool IsNested() const;
  /// Seconds played, loops included, delay excluded.
  float Elapsed() const;
  /// Seconds of one cycle (includeLoops false) or of all cycles; -1 for endless loops.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;

  /// Curve of every cycle; default OutQuad (sequences and delayed calls: Linear).
  Tween& SetEase(Ease ease);
  /// Seconds waited before the first update; nested in a sequence it becomes a gap.
  Tween& SetDelay(float seconds);
  /// Cycles: 0 means 1, -1 endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// true: advances on the unscaled clock (runs at time scale 0).
  Tween& SetUpdate(bool unscaled);
  /// false: a completed tween stays alive (at its end) until killed.
  Tween& SetAutoKill(bool autoKill);
  /// The end value is read as an offset from the start value (end = start + value).
  Tween& SetRelative(bool relative = true);
  /// Rounds each component of the applied value to a whole number (halves to even).
  Tween& SetSnapping(bool snapping = true);
  Tween& SetId(int id);
  /// The object KillTweensOf finds it by; a destroyed target kills the tween at its next update.
  Tween& SetTarget(const Object* target);
  /// Names a target that is not a scene object (a shared asset) for KillTweensOf; never read.
  Tween& SetTargetKey(const void* key);
  /// Ties the tween to an object's life (see LinkBehaviour).
  Tween& SetLink(const GameObject& object, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy);

  /// Swaps the ends: the given end becomes the start, applied at once; the end is the property's
  /// current value (start = current + given with `relative`).
  Tween& From(bool relative = false);
  /// Starts from `value`, applied at once; the end stays as given.
  Tween& From(float value);
  Tween& From(const Vector2& value);
  Tween& From(const Vector3& value);
  Tween& From(const Color& value);

  /// Callbacks, stored once; each replaces the previous one.
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  /// Kills at once (OnKill fires); with `complete`, completes first. Not on a nested tween.
  void Kill(bool complete = false);
  /// Jumps to the end at once: end values, OnComplete, then kill with auto-kill. Does nothing on
  /// an endless or nested tween.
  void Complete();

  TweenManager* Manager() const { return manager_; }
  std::uint32_t Index() const { return index_; }
  std::uint32_t Generation() const { return generation_; }
  friend bool operator==(const Tween& a, const Tween& b) {
    return a.manager_ == b.manager_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 protected:
  TweenManager* manager_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace kelvo::tween

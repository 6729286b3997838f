#pragma once
// kelvo::tween — the tweening facility. Include this header for all of it.
//
//   auto seq = tween::MakeSequence();
//   seq.Append(tween::LocalMoveZ(strip, 0.f, 0.05f));
//   seq.Join(tween::Fade(image, 1.f, 0.08f).From(0.f).SetEase(tween::Ease::Linear));
//   seq.AppendCallback([done = kelvo::Ref<Box>(box)] { if (done) done->Landed(); });
//   co_await tween::WaitForCompletion(seq);
//
// Rules
// - Defaults: ease OutQuad (sequences and delayed calls are linear in time), auto-kill on
//   completion, scaled game clock; SetUpdate(true) moves a tween to the unscaled clock (it runs
//   at time scale 0). Delayed calls follow the same clock rule.
// - Frame: the TweenManager module advances every top-level tween once a frame in Phase::Tweens,
//   in creation order, by its clock's delta. A tween made before that phase advances in it by the
//   frame's delta, except one made during the frame's input phase (UI dispatch: what a tap
//   opens shows its start values on that frame); one made inside a tween callback, or during
//   input dispatch, first advances next frame. A zero step (time
//   scale 0 on the scaled clock) moves nothing and fires nothing. A zero-duration tween jumps to
//   its end and completes on its first update.
// - Values: a "to" tween reads its start value at its first update (after any delay). From()
//   applies the start value at once and ends at the property's current value. Relative: end =
//   start + value, computed at the first update. Euler rotations go the shortest way per axis.
// - Callbacks within one update: OnStart (first update only, before the start value is read),
//   values applied, OnUpdate, OnStepComplete (each cycle ended), OnComplete; an auto-killed tween
//   then fires OnKill. Completion always comes before kill.
// - Loops: count (0 means 1, -1 endless); Restart snaps back to the start values each cycle; a
//   looping sequence rewinds its nested tweens (last to first) and replays them and its
//   callbacks each cycle. An endless tween never completes.
// - Sequences (Sequence.h): nested tweens are owned by the sequence (no own updates, cannot be
//   killed or completed alone, their links are not checked); a nested tween reads its start
//   value when the play head first reaches it, so tweens appended on one property chain; one the
//   play head jumps past is set to its end value (its callbacks fire). Killing a sequence kills
//   its nested tweens first (their OnKill fires, no completion), then the sequence.
// - Kill(complete = false): values stay, only OnKill fires. Complete(): at once, synchronously:
//   end values, OnComplete, then kill with auto-kill. A kill takes effect at once, even from
//   inside another tween's callback: no further updates or callbacks, the handle reads dead;
//   only the slot's reuse waits for the end of the tween phase.
// - Targets and links: shortcut tweens hold their target by Ref and never touch a destroyed
//   one; a destroyed target kills the tween at its next update. SetLink(object): the object's
//   destruction (or pending destruction) kills the tween at its next update (OnKill fires, not
//   OnComplete); deactivation kills only with LinkBehaviour::KillOnDeactivate. Otherwise tweens
//   keep running while their target is inactive.
// - Handles are weak (index + generation); operations on a dead handle do nothing.
// - Running tweens allocate nothing per frame.

#include <functional>
#include <memory>

#include "kelvo/routine/Routine.h"
#include "kelvo/tween/Ease.h"
#include "kelvo/tween/GraphicTweens.h"
#include "kelvo/tween/Sequence.h"
#include "kelvo/tween/TransformTweens.h"
#include "kelvo/tween/Tween.h"
#include "kelvo/tween/TweenManager.h"

namespace kelvo::tween {

/// A property tween over a getter and a setter; the end's type picks the value type (float,
/// Vector2, Vector3, Color, Quaternion).
template <class Get, class Set>
Tween To(Get&& getter, Set&& setter, float end, float duration) {
  TweenManager* m = TweenManager::Current();
  return m ? m->ToFloat(std::forward<Get>(getter), std::forward<Set>(setter), end, duration)
           : Tween{};
}
template <class Get, class Set>
Tween To(Get&& getter, Set&& setter, const Vector2& end, float duration) {
  TweenManager* m = TweenManager::Current();
  return m ? m->ToVector2(std::forward<Get>(getter), std::forward<Set>(setter), end, duration)
           : Tween{};
}
template <class Get, class Set>
Tween To(Get&& getter, Set&& setter, const Vector3& end, float duration) {
  TweenManager* m = TweenManager::Current();
  return m ? m->ToVector3(std::forward<Get>(getter), std::forward<Set>(setter), end, duration)
           : Tween{};
}
template <class Get, class Set>
Tween To(Get&& getter, Set&& setter, const Color& end, float duration) {
  TweenManager* m = TweenManager::Current();
  return m ? m->ToColor(std::forward<Get>(getter), std::forward<Set>(setter), end, duration)
           : Tween{};
}
template <class Get, class Set>
Tween To(Get&& getter, Set&& setter, const Quaternion& end, float duration) {
  TweenManager* m = TweenManager::Current();
  return m ? m->ToQuaternion(std::forward<Get>(getter), std::forward<Set>(setter), end, duration)
           : Tween{};
}

/// A value from `from` to `to` over `duration` seconds, handed to `onValue` at each update.
Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
/// An empty sequence of the current engine.
Sequence MakeSequence();
/// Calls `callback` after `seconds` on the scaled clock (unscaled with `unscaled`).
Tween DelayedCall(float seconds, std::function<void()> callback, bool unscaled = false);
/// Kills every top-level tween whose target is `target`; returns how many.
int KillTweensOf(const Object& target, bool complete = false);
/// Kills every top-level tween on a shared asset (ColorTo or Fade on a std::shared_ptr).
template <class T>
int KillTweensOf(const std::shared_ptr<T>& target, bool complete = false) {
  TweenManager* m = TweenManager::Current();
  return m ? m->KillTweensOf(static_cast<const void*>(target.get()), complete) : 0;
}
int KillById(int id, bool complete = false);
int KillAll(bool complete = false);

/// Routine wait that resumes once `tween` has completed or been killed.
Until WaitForCompletion(Tween tween);
/// Routine wait that resumes once `tween` has been killed (auto-kill after completion included).
Until WaitForKill(Tween tween);

}  // namespace kelvo::tween

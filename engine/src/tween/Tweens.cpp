/*
 * Forwards the free tween functions to the current TweenManager. Without a manager they do nothing
 * and return an empty handle or a count of 0, so callers need no check of their own. The two wait
 * functions wrap a tween handle in a condition to be polled.
 */
#include "kelvo/tween/Tweens.h"

namespace kelvo::tween {

Tween Value(float from, float to, float duration, std::function<void(float)> onValue) {
  TweenManager* m = TweenManager::Current();
  return m ? m->Value(from, to, duration, std::move(onValue)) : Tween{};
}

Sequence MakeSequence() {
  TweenManager* m = TweenManager::Current();
  return m ? m->MakeSequence() : Sequence{};
}

Tween DelayedCall(float seconds, std::function<void()> callback, bool unscaled) {
  TweenManager* m = TweenManager::Current();
  return m ? m->DelayedCall(seconds, std::move(callback), unscaled) : Tween{};
}

int KillTweensOf(const Object& target, bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->KillTweensOf(target.Id(), complete) : 0;
}

int KillById(int id, bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->KillById(id, complete) : 0;
}

int KillAll(bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->KillAll(complete) : 0;
}

// A killed tween also ends the wait, since it would never report completion. The handle is
// captured by value, so the condition can outlive the caller's variable.
Until WaitForCompletion(Tween tween) {
  return Until{[tween] { return !tween.IsActive() || tween.IsComplete(); }};
}

Until WaitForKill(Tween tween) {
  return Until{[tween] { return !tween.IsActive(); }};
}

}  // namespace kelvo::tween

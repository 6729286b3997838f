/*
 * Builds up a tween sequence by passing each piece to the TweenManager, which finds the sequence
 * by index_ and generation_. A Placement value says where a tween or callback goes, while
 * intervals take their own route through AddInterval. A handle without a manager ignores the call,
 * and each method returns *this, so chaining works either way.
 */
#include "kelvo/tween/Sequence.h"

#include "kelvo/tween/TweenManager.h"

namespace kelvo::tween {

using Placement = TweenManager::Placement;

Sequence& Sequence::Append(const Tween& tween) {
  if (manager_)
    manager_->AddItem(index_, generation_, Placement::Append, 0.f, &tween, nullptr);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (manager_)
    manager_->AddItem(index_, generation_, Placement::Join, 0.f, &tween, nullptr);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  if (manager_) {
    manager_->AddItem(index_, generation_, Placement::Insert, atSeconds, &tween, nullptr);
  }
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  if (manager_)
    manager_->AddItem(index_, generation_, Placement::Prepend, 0.f, &tween, nullptr);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (manager_)
    manager_->AddInterval(index_, generation_, seconds, false);
  return *this;
}

// The last argument selects the front of the sequence; AppendInterval passes false there.
Sequence& Sequence::PrependInterval(float seconds) {
  if (manager_)
    manager_->AddInterval(index_, generation_, seconds, true);
  return *this;
}

// AddItem takes a tween or a callback, with null for the other; the 0 fills the time slot that the
// Insert calls set.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (manager_) {
    manager_->AddItem(index_, generation_, Placement::Append, 0.f, nullptr, std::move(callback));
  }
  return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> callback) {
  if (manager_) {
    manager_->AddItem(index_, generation_, Placement::Join, 0.f, nullptr, std::move(callback));
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (manager_) {
    manager_->AddItem(index_, generation_, Placement::Insert, atSeconds, nullptr,
                      std::move(callback));
  }
  return *this;
}

}  // namespace kelvo::tween

#pragma once
// Handle to a sequence: a timeline of nested tweens, callbacks and intervals, linear in time.
// Build it before its first update; a sequence that has started, or that is nested itself,
// refuses changes (logged).
//
// Placement: Append at the current end; Join at the insertion time of the last item added
// (tween, callback or interval); Insert at a given time (the sequence grows if it ends later);
// AppendInterval lengthens; Prepend and PrependInterval shift everything. A nested tween's delay
// becomes a gap before it and it occupies duration × loops (endless tweens cannot be nested).
// Items at equal times run in insertion order.

#include "kelvo/tween/Tween.h"

namespace kelvo::tween {

class Sequence : public Tween {
 public:
  Sequence() = default;
  Sequence(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
      : Tween(manager, index, generation) {}

  /// Nests `tween` (not yet updated, not nested elsewhere); the sequence owns it from now on.
  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  /// A callback fires once each cycle when the play head reaches its time (t = 0 included).
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& JoinCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
};

}  // namespace kelvo::tween

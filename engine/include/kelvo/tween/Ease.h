#pragma once
// Easing curves: maps the normalised time t in [0, 1] to the eased progress (0 at t = 0, 1 at
// t = 1; Back and Elastic overshoot in between).

namespace kelvo::tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Eased progress of `ease` at normalised time `t` (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

}  // namespace kelvo::tween

#pragma once
// One copy a layouter places, in the layouter object's own frame.

#include "kelvo/core/Math.h"

namespace Pellora::Authoring {

struct Placement {
  /// Which of the layouter's templates the copy is made from.
  enum class Slot {
    Inner = 0,  // `template`
    Corner,
    Side,
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
  };

  kelvo::Vector3 position{0.f};
  kelvo::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
  Slot slot = Slot::Inner;
  /// Tape layouters: the size every placed tape gets (0: keep the template's).
  float tapeLength = 0.f;
  float tapeWidth = 0.f;
};

}  // namespace Pellora::Authoring

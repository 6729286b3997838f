/*
 * Computes a canvas scale factor, either constant or from the screen size relative to a reference
 * resolution.
 */
#include "kelvo/ui/CanvasScaler.h"

#include <cmath>

namespace kelvo::ui {

float CanvasScaler::ComputeScaleFactor(int width, int height) const {
  if (mode_ == ScaleMode::ConstantPixelSize)
    return scaleFactor_ > 0.f ? scaleFactor_ : 1.f;
  if (width <= 0 || height <= 0 || reference_.x <= 0.f || reference_.y <= 0.f)
    return 1.f;
  const float logWidth = std::log2(static_cast<float>(width) / reference_.x);
  const float logHeight = std::log2(static_cast<float>(height) / reference_.y);
  // Blending the logarithms lets opposite ratios cancel: 2 and 0.5 at match 0.5 give 1, where a
  // plain average gives 1.25.
  return std::exp2(math::LerpUnclamped(logWidth, logHeight, match_));
}

}  // namespace kelvo::ui

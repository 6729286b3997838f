#pragma once
// Small colour helpers shared by the renderers.

#include <algorithm>
#include <cmath>

#include "kelvo/core/Math.h"

namespace kelvo::render {

/// An 8-bit colour tinted by a float colour (components clamped to 0..1 after the product).
inline Color32 Tint(Color32 c, const Color& tint) {
  const auto channel = [](std::uint8_t v, float t) {
    const float x = std::clamp(static_cast<float>(v) * t, 0.f, 255.f);
    return static_cast<std::uint8_t>(std::lround(x));
  };
  return {channel(c.r, tint.r), channel(c.g, tint.g), channel(c.b, tint.b), channel(c.a, tint.a)};
}

}  // namespace kelvo::render

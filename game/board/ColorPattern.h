#pragma once
// The colour cues beside the colour itself: the symbol a colour set shows on tapes, box fronts
// and rolls while the player has colour patterns on, and the outline that keeps a light roll
// (white, pale yellow) from reading as an empty slot.

#include <memory>

#include "kelvo/core/Math.h"
#include "kelvo/render/Sprite.h"

namespace Pellora {

class ColorSet;

class ColorPattern {
 public:
  /// The sprite of `set`'s symbol; nullptr without a set or symbol (a sprite that cannot be
  /// loaded is logged by the resources).
  static std::shared_ptr<kelvo::render::Sprite> SymbolOf(const ColorSet* set);
  /// Relative luminance of `color` (sRGB, 0 black .. 1 white).
  static float Luminance(const kelvo::Color& color);
  /// Light enough to vanish against the white box window and holder sockets.
  static bool NeedsOutline(const kelvo::Color& color) { return Luminance(color) > 0.6f; }
  /// The outline drawn around a light roll.
  static constexpr kelvo::Color kOutlineColor{0.28f, 0.3f, 0.36f, 1.f};
};

}  // namespace Pellora

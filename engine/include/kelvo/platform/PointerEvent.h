#pragma once
// Pointer events as the platform layer delivers them to the input module: render-target pixels,
// origin at the bottom-left (window points, y-down and high-DPI scale converted once, here).

#include <cstdint>

#include "kelvo/core/Math.h"

namespace kelvo::platform {

enum class PointerAction : std::uint8_t { Down, Move, Up, Cancel };

struct PointerEvent {
  PointerAction action = PointerAction::Move;
  /// -1 for the mouse; touch fingers from 0.
  int pointerId = -1;
  /// Mouse button (0 primary, 1 secondary, 2 middle); 0 for touches.
  int button = 0;
  Vector2 position{0.f};
};

}  // namespace kelvo::platform

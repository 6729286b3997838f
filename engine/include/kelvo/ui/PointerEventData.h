#pragma once
// The state of one pointer (a finger, or one mouse button) as handlers and ray casters see it.
// Positions are render-target pixels, origin bottom-left. The data lives in the input module
// and is reused frame after frame; handlers may read it during their call only.

#include "kelvo/core/GameObject.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/ui/RaycastResult.h"

namespace kelvo::ui {

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  /// -1, -2, -3 for the mouse's left, right and middle buttons; touch fingers from 0.
  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position{0.f};
  /// Movement since the pointer's previous look, pixels.
  Vector2 delta{0.f};
  Vector2 pressPosition{0.f};
  /// Held down now (false again on the look at its release).
  bool pressed = false;
  /// The press may still become a click (false once released, cancelled or dragged away).
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  /// Presses of the same target in quick succession (1 for a single press).
  int clickCount = 0;
  /// Unscaled time of the last press, seconds.
  double clickTime = 0.0;

  /// The first hit of this look, and the one at the press.
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// The object that took the press (its down handler, else its click handler).
  Ref<GameObject> pointerPress;
  /// The object under the pointer at the press, whether or not it handles anything.
  Ref<GameObject> rawPointerPress;
  /// The click handler recorded at the press.
  Ref<GameObject> pointerClick;
  /// The drag handler recorded at the press.
  Ref<GameObject> pointerDrag;
  /// The object the pointer is over (enter/exit).
  Ref<GameObject> pointerEnter;
  /// The last object pressed (for click counting).
  Ref<GameObject> lastPress;

  bool IsPointerMoving() const { return delta.x != 0.f || delta.y != 0.f; }
};

}  // namespace kelvo::ui

#pragma once
// Static view of the current engine's keyboard and mouse state (kelvo::platform::InputState).
// Without an engine everything reads as released and the mouse at (0, 0).

#include "kelvo/core/Math.h"
#include "kelvo/platform/KeyCode.h"

namespace kelvo {

class Input {
 public:
  /// Held down now.
  static bool GetKey(KeyCode key);
  /// Went down in this frame.
  static bool GetKeyDown(KeyCode key);
  /// Went up in this frame.
  static bool GetKeyUp(KeyCode key);
  /// Button 0 primary (also a touch), 1 secondary, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Render-target pixels, origin bottom-left (z = 0).
  static Vector3 MousePosition();
  static bool AnyKey();
};

}  // namespace kelvo

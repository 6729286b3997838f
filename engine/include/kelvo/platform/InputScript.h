#pragma once
// Scripted pointer input for headless runs: one event a line,
//   at frame N: down X Y        (also "up", "move"; X, Y pixels of the screen, bottom-left)
//   at frame N: down X Y id K   (pointer K: a finger; without it the mouse)
//   at frame N: down X Y button B   (mouse button B: 1 secondary, 2 middle; 0 primary if none)
//   at frame N: cancel X Y id K (the system took the touch away)
//   at frame N: key down NAME   (also "key up"; NAME a KeyCode name: escape, space, a, ...)
//   at frame N: step S          (frame N lasts S seconds instead of the fixed step)
//   at frame N: quit
// Blank lines and lines starting with '#' are ignored. Frames count from 1 (the first Step).
// Positions are pixels of the screen (`--size`), not of the render target, which the adaptive
// resolution may make smaller: the platform maps them to the target as it delivers them.
// Ranges: N from 1 to kMaxFrame, |X| and |Y| up to kMaxCoordinate, K from 0 to kMaxPointerId,
// B from 0 to kMaxButton, S from 0 to kMaxStep; anything else is refused with the
// line's number.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/platform/KeyCode.h"
#include "kelvo/platform/PointerEvent.h"

namespace kelvo::platform {

struct ScriptedEvent {
  enum class Kind { Pointer, Key, Step, Quit };
  int frame = 0;
  Kind kind = Kind::Pointer;
  /// Kind::Pointer: the event; its position is the screen position below until delivered.
  PointerEvent pointer;
  /// Kind::Pointer: the position in screen pixels (doubles: a recorded render-target position,
  /// mapped to the screen and back, reads back as the same float).
  double x = 0.0;
  double y = 0.0;
  KeyCode key = KeyCode::None;
  bool keyDown = false;
  /// Kind::Step: the frame's unscaled step, seconds.
  float step = 0.f;
  int line = 0;  // 1-based, for messages
};

/// Sees each event as a platform delivers it, in screen pixels (a recording).
using ScriptedEventListener = std::function<void(const ScriptedEvent&)>;

class InputScript {
 public:
  /// The last frame a script may name: over 46 hours at 60 frames a second.
  static constexpr int kMaxFrame = 10'000'000;
  /// The largest |X| or |Y|, pixels (far beyond any screen; a pointer may leave the window).
  static constexpr float kMaxCoordinate = 100'000.f;
  /// The largest pointer id (fingers 0 to 15).
  static constexpr int kMaxPointerId = 15;
  /// The largest mouse button (0 primary, 1 secondary, 2 middle, more on some mice).
  static constexpr int kMaxButton = 7;
  /// The longest frame step, seconds (a window left alone for an hour).
  static constexpr float kMaxStep = 3600.f;

  /// Parses a script; on a malformed line returns nullopt and sets `error` to
  /// "line N: <what> in \"<the line>\"". Events are ordered by frame, then by line.
  [[nodiscard]] static std::optional<InputScript> Parse(std::string_view text,
                                                        std::string* error = nullptr);
  /// Reads and parses a file; a missing file is an error too.
  [[nodiscard]] static std::optional<InputScript> Load(const std::string& path,
                                                       std::string* error = nullptr);

  const std::vector<ScriptedEvent>& Events() const { return events_; }
  /// The events of `frame`, in order.
  std::vector<ScriptedEvent> EventsAt(int frame) const;
  /// The last frame with an event (0 when empty).
  int LastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
  /// The step of `frame`: its "step" event, else `fixedStep`.
  float StepAt(int frame, float fixedStep) const;
  /// The line of `e` in this format ("at frame 12: down 540 960.5"); reads back equal.
  static std::string Format(const ScriptedEvent& e);

  /// The KeyCode called `name` (case-insensitive: "escape", "space", "a", "f1", "left"...).
  static std::optional<KeyCode> KeyByName(std::string_view name);

 private:
  std::vector<ScriptedEvent> events_;
};

}  // namespace kelvo::platform

#pragma once
// Scripted pointer input for headless runs: one event a line,
//   at frame N: down X Y        (also "up", "move"; X, Y render-target pixels, bottom-left)
//   at frame N: down X Y id K   (pointer K: a finger; without it the mouse)
//   at frame N: key down NAME   (also "key up"; NAME a KeyCode name: escape, space, a, ...)
//   at frame N: quit
// Blank lines and lines starting with '#' are ignored. Frames count from 1 (the first Step).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/platform/KeyCode.h"
#include "kelvo/platform/PointerEvent.h"

namespace kelvo::platform {

struct ScriptedEvent {
  enum class Kind { Pointer, Key, Quit };
  int frame = 0;
  Kind kind = Kind::Pointer;
  PointerEvent pointer;
  KeyCode key = KeyCode::None;
  bool keyDown = false;
  int line = 0;  // 1-based, for messages
};

class InputScript {
 public:
  /// Parses a script; on a malformed line returns nullopt and sets `error` to
  /// "line N: <what> in \"<the line>\"". Events are ordered by frame, then by line.
  static std::optional<InputScript> Parse(std::string_view text, std::string* error = nullptr);
  /// Reads and parses a file; a missing file is an error too.
  static std::optional<InputScript> Load(const std::string& path, std::string* error = nullptr);

  const std::vector<ScriptedEvent>& Events() const { return events_; }
  /// The events of `frame`, in order.
  std::vector<ScriptedEvent> EventsAt(int frame) const;
  /// The last frame with an event (0 when empty).
  int LastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

  /// The KeyCode called `name` (case-insensitive: "escape", "space", "a", "f1", "left"...).
  static std::optional<KeyCode> KeyByName(std::string_view name);

 private:
  std::vector<ScriptedEvent> events_;
};

}  // namespace kelvo::platform

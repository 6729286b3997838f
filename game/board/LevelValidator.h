#pragma once
// Checks a level template as it is loaded, before any of it is copied into the scene or built
// into colliders: a damaged file is refused with a message naming the file, the object and the
// reason, instead of crashing or stalling the game later.
//
// Limits: positions within ±kMaxCoordinate; scales not 0; picture outlines of 3 to
// kMaxOutlinePoints finite points enclosing an area; tapes of a positive, finite width and
// length; at most kMaxStickables pictures and tapes, at least one tape; and the game's settings
// must deal at least one box.

#include <string>

namespace kelvo {
class GameObject;
}

namespace Pellora {

class LevelValidator {
 public:
  static constexpr float kMaxCoordinate = 10000.f;
  static constexpr int kMaxOutlinePoints = 1024;
  static constexpr int kMaxStickables = 5000;

  /// True when the tree rooted at `root` is a level that can be played. Otherwise false with
  /// `error` = "<file>: <object path>: <reason>".
  static bool Check(const kelvo::GameObject& root, const std::string& file, std::string& error);
};

}  // namespace Pellora

#pragma once
// A keyframed clip: curves over local position, local scale, local Euler rotation (degrees) and
// alpha of the animated object. Shared asset (std::shared_ptr).

#include <memory>
#include <string>
#include <vector>

#include "kelvo/core/Math.h"

namespace kelvo::render {

enum class AnimatedProperty {
  PositionX,
  PositionY,
  PositionZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  EulerX,
  EulerY,
  EulerZ,
  Alpha,
};

enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

struct Keyframe {
  float time = 0.f;  // seconds
  float value = 0.f;
};

struct AnimationCurve {
  AnimatedProperty property = AnimatedProperty::PositionX;
  std::vector<Keyframe> keys;  // sorted by time
  /// Smooth (Catmull-Rom style tangents) or linear between keys.
  bool smooth = false;

  /// The value at `time`; the first or last key's value outside the keys; 0 without keys.
  float Evaluate(float time) const;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// Seconds; at least the last key's time.
  float Length() const { return length_; }
  void SetLength(float seconds) { length_ = seconds; }
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode mode) { wrap_ = mode; }

  /// Adds a curve (keys sorted here) and grows the length to its last key.
  void AddCurve(AnimationCurve curve);
  const std::vector<AnimationCurve>& Curves() const { return curves_; }

  /// {"name": "Banner", "length": 1.7, "wrap": "Once",
  ///  "curves": [{"property": "positionY", "smooth": true, "keys": [[0, 0], [0.6, 500]]}]}
  /// Properties: positionX..Z, scaleX..Z, eulerX..Z, alpha. nullptr (logged) when malformed.
  static std::shared_ptr<AnimationClip> FromJson(const std::string& text);

 private:
  std::string name_;
  float length_ = 0.f;
  WrapMode wrap_ = WrapMode::Once;
  std::vector<AnimationCurve> curves_;
};

}  // namespace kelvo::render

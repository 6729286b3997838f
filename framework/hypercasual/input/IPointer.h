#pragma once

#include <chrono>

#include "kelvo/core/Math.h"

namespace Orvik::HyperCasual {

/// A tracked pointer of the full-screen input handler, read-only. Positions are pixels, origin
/// bottom-left; normalised positions are divided by the screen's shorter side.
class IPointer {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  virtual ~IPointer() = default;
  virtual kelvo::Vector2 ScreenPosition() const = 0;
  virtual kelvo::Vector2 NormalizedScreenPosition() const = 0;
  virtual kelvo::Vector2 DownScreenPosition() const = 0;
  virtual kelvo::Vector2 DownNormalizedScreenPosition() const = 0;
  virtual kelvo::Vector2 DownScreenPositionDelta() const = 0;
  virtual kelvo::Vector2 DownNormalizedScreenPositionDelta() const = 0;
  virtual bool Down() const = 0;
  virtual int Id() const = 0;
  /// Wall-clock time of the last press (the engine clock).
  virtual TimePoint DownTime() const = 0;
  /// Makes the current position the press position.
  virtual void ResetDownPointer() = 0;
};

}  // namespace Orvik::HyperCasual

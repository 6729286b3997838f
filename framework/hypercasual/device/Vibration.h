#pragma once
// Static bridge to the platform's vibrator service. Every call except the parameterless Vibrate
// does nothing (or reports false) unless the app runs on Android or iOS. The service object is
// obtained once per engine, on first use.

#include <vector>

namespace Orvik::HyperCasual {

class Vibration {
 public:
  /// The engine's default handheld vibration, on any platform.
  static void Vibrate();
  /// A pulse of `milliseconds`. May throw (bridge failure); Vibrator guards it.
  static void Vibrate(long long milliseconds);
  static void Vibrate(const std::vector<long long>& pattern, int repeat);
  static void Cancel();
  static bool HasVibrator();
  /// True on the two phone systems.
  static bool IsMobilePlatform();
};

}  // namespace Orvik::HyperCasual

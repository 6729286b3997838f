#pragma once
// Haptics: a weak and a strong pulse, at most one per 125 ms of wall-clock time (calls in between
// are dropped). One per engine, created on first use.

#include <exception>
#include <functional>
#include <limits>

#include "kelvo/core/Engine.h"

namespace Orvik::HyperCasual {

class Vibrator final : public kelvo::EngineModule {
 public:
  /// Asks the device once whether it has a vibrator.
  explicit Vibrator(kelvo::Engine& engine);

  /// The current engine's instance, created on first use.
  static Vibrator& Instance();

  /// Shortest wall-clock time between two pulses, seconds.
  static constexpr double minInterval = 0.125;

  bool Enabled() const { return enabled_; }
  /// Milliseconds.
  int AndroidWeakDuration = 5;
  int AndroidStrongDuration = 100;
  /// Told about every failed pulse; may be empty.
  std::function<void(const std::exception&)> OnError;

  void VibrateWeak() { Pulse(AndroidWeakDuration); }
  void VibrateStrong() { Pulse(AndroidStrongDuration); }
  void VibrateDefault();

  /// Passes when minInterval has gone by since the last pulse that passed; records the time.
  bool CheckInterval();

 private:
  void Pulse(int milliseconds);
  double Now() const;

  kelvo::Engine& engine_;
  bool enabled_ = false;
  double lastFireTime_ = std::numeric_limits<double>::lowest();
};

}  // namespace Orvik::HyperCasual

#pragma once
// The haptics interface the system service offers to game code.

namespace Orvik::HyperCasual {

class IVibrator {
 public:
  virtual ~IVibrator() = default;
  /// Whether the device has a vibrator (asked once, when haptics were first used).
  virtual bool HasVibrator() const = 0;
  /// The user's haptics switch.
  virtual bool VibrationEnabled() const = 0;
  /// Stores the switch and saves the framework record.
  virtual void SetEnableVibration(bool enabled) = 0;
  /// A short pulse when the switch is on.
  virtual void VibrateWeak() = 0;
  /// A long pulse when the switch is on.
  virtual void VibrateStrong() = 0;
};

}  // namespace Orvik::HyperCasual

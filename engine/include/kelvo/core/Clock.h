#pragma once
// The engine's one clock for wall-clock times (dates, "real time since start", haptics intervals,
// a sound's estimated end). The engine runs one derived from the frame steps: in a window they
// are the measured real steps, headless the fixed step, so runs faster than real time stay
// consistent and a recorded session (its steps) replays with the same clock; tests may set it by
// hand.

#include <chrono>
#include <cstdint>

namespace kelvo {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the engine started.
  virtual double Seconds() const = 0;
  /// Advances a frame-derived clock; the real clock ignores it.
  virtual void OnFrame(double unscaledDelta) { (void)unscaledDelta; }
  /// Milliseconds since the Unix epoch: the wall time at start plus Seconds().
  std::int64_t UnixMilliseconds() const {
    return startUnixMs_ + static_cast<std::int64_t>(Seconds() * 1000.0);
  }
  void SetStartUnixMilliseconds(std::int64_t ms) { startUnixMs_ = ms; }
  /// The wall time at start, milliseconds since the Unix epoch.
  std::int64_t StartUnixMilliseconds() const { return startUnixMs_; }

 protected:
  Clock()
      : startUnixMs_(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count()) {}

 private:
  std::int64_t startUnixMs_;
};

/// Time as the sum of the frames' unscaled steps.
class FrameClock final : public Clock {
 public:
  double Seconds() const override { return seconds_; }
  void OnFrame(double unscaledDelta) override { seconds_ += unscaledDelta; }

 private:
  double seconds_ = 0.0;
};

/// A clock that tests set by hand.
class ManualClock final : public Clock {
 public:
  double Seconds() const override { return seconds_; }
  void Set(double seconds) { seconds_ = seconds; }
  void Advance(double seconds) { seconds_ += seconds; }

 private:
  double seconds_ = 0.0;
};

}  // namespace kelvo

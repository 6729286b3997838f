#pragma once
// The engine's one clock for wall-clock times (dates, "real time since start", haptics intervals,
// a sound's estimated end). The window uses the real clock; headless runs one derived from the
// frame steps, so runs faster than real time stay consistent; tests may set it by hand.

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

 protected:
  Clock()
      : startUnixMs_(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count()) {}

 private:
  std::int64_t startUnixMs_;
};

class RealClock final : public Clock {
 public:
  double Seconds() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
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

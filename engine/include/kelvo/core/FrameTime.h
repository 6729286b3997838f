#pragma once
// The frame's time values, owned by the engine. `Time` is the static view of the current engine's.

namespace kelvo {

class FrameTime {
 public:
  /// Starts a frame of `unscaledDelta` seconds: the frame count advances, the scaled delta is
  /// min(unscaled, maximumDeltaTime) * timeScale.
  void BeginFrame(float unscaledDelta);

  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled time since start (sum of scaled deltas).
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
  float MaximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
  int FrameCount() const { return frameCount_; }
  int TargetFrameRate() const { return targetFrameRate_; }
  /// -1: the platform default.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }

 private:
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float timeScale_ = 1.f;
  float maximumDeltaTime_ = 1.f / 3.f;
  float fixedDeltaTime_ = 0.02f;
  int frameCount_ = 0;
  int targetFrameRate_ = -1;
};

/// Static access to the current engine's frame time (main thread).
class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static double Now();
  static double UnscaledTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static int FrameCount();
  static float MaximumDeltaTime();
  static float FixedDeltaTime();
  /// Seconds since start on the engine clock.
  static double RealtimeSinceStartup();
};

}  // namespace kelvo

/*
 * Advances the scaled and unscaled frame clocks, and offers them through static Time calls that
 * forward to the current engine. Without an engine those calls use one shared idle FrameTime.
 */
#include "kelvo/core/FrameTime.h"

#include <algorithm>

#include "kelvo/core/Engine.h"

namespace kelvo {

void FrameTime::BeginFrame(float unscaledDelta) {
  // Written as a negation because comparisons with NaN are false, so NaN is caught too.
  if (!(unscaledDelta >= 0.f))
    unscaledDelta = 0.f;  // negative or NaN
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDelta;
  unscaledTime_ += unscaledDelta;
  // The cap comes before the scale: a 0.5 step with a maximum of 0.1 and a scale of 2 adds 0.2
  // here, while unscaled time gains 0.5.
  deltaTime_ = std::min(unscaledDelta, maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;
}

namespace {
FrameTime& Current() {
  static FrameTime idle;  // before any engine exists: all zero
  Engine* e = Engine::Current();
  return e ? e->Time() : idle;
}
}  // namespace

float Time::DeltaTime() {
  return Current().DeltaTime();
}
float Time::UnscaledDeltaTime() {
  return Current().UnscaledDeltaTime();
}
double Time::Now() {
  return Current().Time();
}
double Time::UnscaledTime() {
  return Current().UnscaledTime();
}
float Time::TimeScale() {
  return Current().TimeScale();
}
void Time::SetTimeScale(float scale) {
  Current().SetTimeScale(scale);
}
int Time::FrameCount() {
  return Current().FrameCount();
}
float Time::MaximumDeltaTime() {
  return Current().MaximumDeltaTime();
}
float Time::FixedDeltaTime() {
  return Current().FixedDeltaTime();
}
double Time::RealtimeSinceStartup() {
  Engine* e = Engine::Current();
  return e ? e->GetClock().Seconds() : 0.0;
}

}  // namespace kelvo

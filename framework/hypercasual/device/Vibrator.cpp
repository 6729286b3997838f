/*
 * Fires haptic pulses through Vibration under one time limit shared by all strengths, and turns
 * exceptions into a log entry and an OnError call.
 */
#include "framework/hypercasual/device/Vibrator.h"

#include <exception>

#include "framework/hypercasual/device/Vibration.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

Vibrator::Vibrator(kelvo::Engine& engine) : engine_(engine), enabled_(Vibration::HasVibrator()) {}

Vibrator& Vibrator::Instance() {
  return kelvo::Engine::Current()->Module<Vibrator>();
}

double Vibrator::Now() const {
  return engine_.GetClock().Seconds();
}

bool Vibrator::CheckInterval() {
  const double now = Now();
  // The start value is the lowest double, so the first call passes. After a pass at 10.0 s, a call
  // at 10.1 s is dropped without moving the time, and one at 10.125 s passes.
  if (now - lastFireTime_ < minInterval)
    return false;
  lastFireTime_ = now;
  return true;
}

void Vibrator::Pulse(int milliseconds) {
  try {
    // The time is recorded before the pulse is sent, so a failed pulse uses up the interval too.
    if (CheckInterval())
      Vibration::Vibrate(static_cast<long long>(milliseconds));
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("Vibrator: ") + e.what());
    if (OnError)
      OnError(e);
  }
}

void Vibrator::VibrateDefault() {
  try {
    if (CheckInterval())
      Vibration::Vibrate();
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("Vibrator: ") + e.what());
    if (OnError)
      OnError(e);
  }
}

}  // namespace Orvik::HyperCasual

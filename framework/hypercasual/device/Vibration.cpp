/*
 * Forwards vibration calls to the device's vibrator service through a module that looks up
 * platform and service once and keeps them. Service is the gate: it gives null without an engine,
 * off the phones or after a failed lookup, and the call then does nothing. The parameterless
 * Vibrate goes round it to the current device.
 */
#include "framework/hypercasual/device/Vibration.h"

#include <exception>
#include <memory>
#include <typeinfo>

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {
namespace {

/// The service object, obtained once per engine when the bridge is first used.
class VibrationBridge final : public kelvo::EngineModule {
 public:
  // The result is kept for the engine's life, so the real device must be installed with
  // OutsideServices::Replace before the first use; a later one is not noticed here.
  explicit VibrationBridge(kelvo::Engine&) {
    IDevice& device = OutsideServices::Current().Device();
    mobile = device.Platform() == RuntimePlatform::Android ||
             device.Platform() == RuntimePlatform::IPhone;
    if (!mobile)
      return;
    try {
      // A bridge failure is logged and then treated as having no vibrator, so it does not reach
      // whoever used the bridge first.
      vibrator = device.VibratorService();
    } catch (const std::exception& e) {
      kelvo::Log::Exception(std::string(typeid(e).name()) + " " + e.what());
      vibrator.reset();
    }
  }

  static VibrationBridge* Current() {
    kelvo::Engine* engine = kelvo::Engine::Current();
    return engine ? &engine->Module<VibrationBridge>() : nullptr;
  }

  bool mobile = false;
  std::shared_ptr<IVibratorService> vibrator;
};

IVibratorService* Service() {
  VibrationBridge* bridge = VibrationBridge::Current();
  return bridge && bridge->mobile ? bridge->vibrator.get() : nullptr;
}

}  // namespace

bool Vibration::IsMobilePlatform() {
  VibrationBridge* bridge = VibrationBridge::Current();
  // Tells the platform only; it is true even when no service could be obtained.
  return bridge && bridge->mobile;
}

void Vibration::Vibrate() {
  if (kelvo::Engine::Current())
    OutsideServices::Current().Device().HandheldVibrate();
}

void Vibration::Vibrate(long long milliseconds) {
  if (IVibratorService* service = Service())
    service->Vibrate(milliseconds);
}

// Exceptions from the service pass through to the caller, as with the single pulse and Cancel;
// HasVibrator catches its own.
void Vibration::Vibrate(const std::vector<long long>& pattern, int repeat) {
  if (IVibratorService* service = Service())
    service->Vibrate(pattern, repeat);
}

void Vibration::Cancel() {
  if (IVibratorService* service = Service())
    service->Cancel();
}

bool Vibration::HasVibrator() {
  IVibratorService* service = Service();
  if (!service)
    return false;
  try {
    return service->HasVibrator();
  } catch (const std::exception& e) {
    kelvo::Log::Exception(std::string("Vibration.HasVibrator: ") + e.what());
    return false;
  }
}

}  // namespace Orvik::HyperCasual

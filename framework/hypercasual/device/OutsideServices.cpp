/*
 * Holds the engine's current outside services and passes frame time to those that ask for it. It
 * starts with the do-nothing set, and Replace then swaps single members, which the next accessor
 * call sees.
 */
#include "framework/hypercasual/device/OutsideServices.h"

#include "framework/hypercasual/device/AbsentServices.h"

namespace Orvik::HyperCasual {

OutsideServices::OutsideServices(kelvo::Engine& engine) : engine_(engine), set_(AbsentServices()) {
  // Before everything else of the input phase, so SDK events land before components update.
  hook_ = engine_.AddHook(
      kelvo::Phase::Input, [this] { Tick(); }, -1000);
}

OutsideServices::~OutsideServices() {
  // The hook's lambda captures this, so it must not outlive the object.
  engine_.RemoveHook(hook_);
}

OutsideServices& OutsideServices::Current() {
  return kelvo::Engine::Current()->Module<OutsideServices>();
}

// Skipping null members keeps set_ free of nulls, which the accessors depend on. A reference taken
// from an accessor earlier does not keep a replaced service alive.
void OutsideServices::Replace(OutsideServiceSet set) {
  if (set.ads)
    set_.ads = std::move(set.ads);
  if (set.analytics)
    set_.analytics = std::move(set.analytics);
  if (set.crashReporter)
    set_.crashReporter = std::move(set.crashReporter);
  if (set.attribution)
    set_.attribution = std::move(set.attribution);
  if (set.review)
    set_.review = std::move(set.review);
  if (set.device)
    set_.device = std::move(set.device);
}

void OutsideServices::Tick() {
  const float dt = engine_.Time().UnscaledDeltaTime();
  // A copy: a tick may replace services.
  const OutsideServiceSet set = set_;
  auto tick = [dt](const auto& service) {
    // Services that do not implement IFrameTicked give null here and are passed over.
    if (auto* ticked = dynamic_cast<IFrameTicked*>(service.get()))
      ticked->Tick(dt);
  };
  tick(set.ads);
  tick(set.analytics);
  tick(set.crashReporter);
  tick(set.attribution);
  tick(set.review);
  tick(set.device);
}

}  // namespace Orvik::HyperCasual

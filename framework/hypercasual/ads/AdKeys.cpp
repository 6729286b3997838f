/*
 * Keeps one process-wide factory for the key set. Instantiate calls it for each request and falls
 * back to the AdKeys base when no factory is registered or the factory returns null.
 */
#include "framework/hypercasual/ads/AdKeys.h"

#include <mutex>

#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {
namespace {

// The key set is a fact of the program (like a component type), registered once at start-up.
struct Registration {
  std::mutex mutex;
  AdKeys::Factory factory;
  std::string name;
};

Registration& TheRegistration() {
  // Built on first use, so Register also works from static initialisers of other source files.
  static Registration registration;
  return registration;
}

}  // namespace

std::shared_ptr<AdKeys> AdKeys::Instantiate() {
  Factory factory;
  {
    Registration& r = TheRegistration();
    std::lock_guard lock(r.mutex);
    // Copied under the lock and called after its release, so a factory may itself call Register or
    // RegisteredName without deadlock.
    factory = r.factory;
  }
  if (factory) {
    if (std::unique_ptr<AdKeys> keys = factory())
      return std::shared_ptr<AdKeys>(std::move(keys));
  }
  kelvo::Log::Warning("AdKeys: no key set registered; using the base class (every key absent).");
  return std::make_shared<AdKeys>();
}

void AdKeys::Register(Factory factory, std::string name) {
  Registration& r = TheRegistration();
  std::lock_guard lock(r.mutex);
  r.factory = std::move(factory);
  r.name = std::move(name);
}

void AdKeys::ClearRegistration() {
  Register(nullptr, std::string());
}

std::string AdKeys::RegisteredName() {
  Registration& r = TheRegistration();
  std::lock_guard lock(r.mutex);
  return r.name;
}

}  // namespace Orvik::HyperCasual

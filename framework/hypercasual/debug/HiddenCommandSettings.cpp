/*
 * Loads the debug menu's password from a resource and accepts it only if it can be entered on the
 * nine-cell grid. Either failure is logged and gives an empty string, which HiddenCommand replaces
 * with a word no press can spell.
 */
#include "framework/hypercasual/debug/HiddenCommandSettings.h"

#include <memory>

#include "kelvo/core/Log.h"
#include "kelvo/resources/Resources.h"

namespace Orvik::HyperCasual {

void HiddenCommandSettings::RegisterType() {
  kelvo::Resources::RegisterData<HiddenCommandSettings>("HiddenCommandSettings")
      .Field("password", &HiddenCommandSettings::password);
}

// The digit 0 is refused because the grid has no cell for it.
bool HiddenCommandSettings::IsValid(const std::string& code) {
  if (code.empty())
    return false;
  for (char c : code) {
    if (c < '1' || c > '9')
      return false;
  }
  return true;
}

std::string HiddenCommandSettings::LoadPassword() {
  // Registered before the load, which needs the type's field list.
  RegisterType();
  std::shared_ptr<HiddenCommandSettings> loaded =
      kelvo::Resources::Load<HiddenCommandSettings>(kAssetPath);
  if (!loaded) {
    kelvo::Log::Error(std::string("HiddenCommandSettings: ") + kAssetPath +
                      " cannot be read; the debug menu stays closed");
    return {};
  }
  if (!IsValid(loaded->password)) {
    kelvo::Log::Error(std::string("HiddenCommandSettings: ") + kAssetPath +
                      ": the password must be digits 1 to 9; the debug menu stays closed");
    return {};
  }
  return loaded->password;
}

}  // namespace Orvik::HyperCasual

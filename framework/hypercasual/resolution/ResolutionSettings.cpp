/*
 * Connects the settings record to the resource system and loads the default instance by value.
 * LoadDefault performs the registration itself, so callers need no set-up call before it.
 */
#include "framework/hypercasual/resolution/ResolutionSettings.h"

#include "kelvo/core/Log.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/resources/Resources.h"

namespace Orvik::HyperCasual {

void ResolutionSettings::RegisterType() {
  // The asset loaders are registered ahead of the record, whose urpAssets field refers to render
  // pipeline assets.
  kelvo::render::RegisterAssetLoaders();
  kelvo::Resources::RegisterData<ResolutionSettings>("ResolutionSettings")
      .Field("urpAssets", &ResolutionSettings::urpAssets)
      .Field("defaultUrpDpi", &ResolutionSettings::defaultUrpDpi)
      .Field("resolutionPremium", &ResolutionSettings::resolutionPremium)
      .Field("shadowDistanceCasceded", &ResolutionSettings::shadowDistanceCasceded)
      .Field("shadowDistanceNonCasceded", &ResolutionSettings::shadowDistanceNonCasceded)
      .Field("minVmin", &ResolutionSettings::minVmin)
      .Field("shadowCascadeEnabled", &ResolutionSettings::shadowCascadeEnabled)
      .Field("resolutionUpdateTimeThreshold", &ResolutionSettings::resolutionUpdateTimeThreshold)
      .Field("fpsResoRatioUpdate", &ResolutionSettings::fpsResoRatioUpdate)
      .Field("resoScorePower", &ResolutionSettings::resoScorePower)
      .Field("resoScoreMsaaPower", &ResolutionSettings::resoScoreMsaaPower)
      .Field("resoScoreCascadeFactor", &ResolutionSettings::resoScoreCascadeFactor);
}

ResolutionSettings ResolutionSettings::LoadDefault() {
  RegisterType();
  std::shared_ptr<ResolutionSettings> loaded =
      kelvo::Resources::Load<ResolutionSettings>(kAssetPath);
  if (!loaded) {
    kelvo::Log::Error(std::string("ResolutionSettings: ") + kAssetPath +
                      " cannot be read; no quality tiers");
    // The empty tier list makes AdaptiveResolution::Plan return nullopt, so users of these
    // defaults must handle having no plan.
    return {};
  }
  // The caller gets its own copy of the numbers, but the tier pointers in it still share their
  // assets with the loaded record.
  return *loaded;
}

}  // namespace Orvik::HyperCasual

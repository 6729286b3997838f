#pragma once
// Tuning of the adaptive resolution, one per system service. The quality tiers are render
// pipeline assets that differ in their main-light shadow map resolution; the tier chosen for a
// rendering size is the smallest whose shadow map is larger than the size's long side.

#include <memory>
#include <vector>

#include "kelvo/render/RenderPipelineAsset.h"

namespace Orvik::HyperCasual {

struct ResolutionSettings {
  /// Shadow distance for a cascade flag, in world units.
  float GetShadowDistance(bool cascaded) const {
    return cascaded ? shadowDistanceCasceded : shadowDistanceNonCasceded;
  }

  static constexpr const char* kAssetPath = "Orvik/ResolutionSettings";

  /// Registers the record as the data asset type "ResolutionSettings" (field names as below;
  /// `urpAssets` lists render pipeline assets by path). Safe to call more than once.
  static void RegisterType();
  /// The settings of the framework's scene, from the data asset "Orvik/ResolutionSettings"; the
  /// defaults with no tiers (logged) when it cannot be read.
  static ResolutionSettings LoadDefault();

  std::vector<std::shared_ptr<kelvo::render::RenderPipelineAsset>> urpAssets;
  float defaultUrpDpi = 250.f;
  float resolutionPremium = 0.25f;
  float shadowDistanceCasceded = 256.f;
  float shadowDistanceNonCasceded = 64.f;
  int minVmin = 480;
  bool shadowCascadeEnabled = false;
  /// Seconds of level time after which the frame rate is trusted.
  float resolutionUpdateTimeThreshold = 8.f;
  float fpsResoRatioUpdate = 0.5f;
  float resoScorePower = 64.f;
  float resoScoreMsaaPower = 0.125f;
  float resoScoreCascadeFactor = 1.05f;
};

}  // namespace Orvik::HyperCasual

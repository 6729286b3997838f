/*
 * Setters that bring each pipeline setting into its accepted range before storing it.
 */
#include "kelvo/render/RenderPipelineAsset.h"

#include <algorithm>

#include "kelvo/core/Log.h"

namespace kelvo::render {

void RenderPipelineAsset::SetRenderScale(float scale) {
  if (!(scale == scale))
    scale = 1.f;  // NaN
  // NaN has to be replaced first, because std::clamp would let it through.
  renderScale_ = std::clamp(scale, 0.1f, 2.f);
}

void RenderPipelineAsset::SetMsaaSampleCount(int samples) {
  if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
    Log::Warning("RenderPipelineAsset: msaa sample count " + std::to_string(samples) +
                 " is not 1, 2, 4 or 8; using 1");
    samples = 1;
  }
  msaa_ = samples;
}

void RenderPipelineAsset::SetShadowDistance(float distance) {
  // NaN fails the comparison too, and so becomes 0.
  shadowDistance_ = distance > 0.f ? distance : 0.f;
}

void RenderPipelineAsset::SetShadowCascadeCount(int count) {
  // Only 1, 2 or 4 is stored: 0 gives 1, and 3 gives 4.
  cascades_ = count <= 1 ? 1 : (count <= 2 ? 2 : 4);
}

}  // namespace kelvo::render

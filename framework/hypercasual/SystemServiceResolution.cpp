// SystemService: the adaptive resolution applied to the screen and the quality tiers.

#include <algorithm>

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/TextFormat.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Random.h"
#include "kelvo/render/Renderer.h"

namespace Orvik::HyperCasual {

// Carries out the adaptive resolution's choices on the screen and the render pipeline, and records
// them. Resolution() builds a new calculator on each call from the settings and the physical
// display values, which ManualStart() must have read before. TryChangeResolution() picks a point
// from the mean frame time, TryApplyResolution() drops it if the record already has it, and
// ApplyResolution() sets the tier and the screen. The shadow distance can also be changed by
// itself, through an override.
AdaptiveResolution SystemService::Resolution() const {
  return AdaptiveResolution(resolutionSettings, physicalWidth_, physicalHeight_, physicalDpi_);
}

float SystemService::CalcDpiScore(float dpi, int msaa, bool shadowCascaded) const {
  return Resolution().CalcDpiScore(dpi, msaa, shadowCascaded);
}

float SystemService::CalcResoScore(float fps, float dpi, int msaa, bool shadowCascaded,
                                   float maxFps) const {
  return Resolution().CalcResoScore(fps, dpi, msaa, shadowCascaded, maxFps);
}

float SystemService::ApplyResolution(float dpi, int msaa, bool shadowCascadeEnabled) {
  const std::optional<ResolutionPlan> plan =
      Resolution().Plan({dpi, msaa, shadowCascadeEnabled}, shadowDistanceOverride_);
  if (!plan) {
    // Carrying on matters: the rest of start-up (the sound manager among it) must still run.
    const float vmax = std::max(physicalWidth_, physicalHeight_) * (dpi / physicalDpi_);
    kelvo::Log::Error(std::string("解像度がありえない: ") + text::Float(vmax));
    // Returned unchanged, so ManualStart() sees no difference from the record and saves nothing.
    return dpi;
  }
  kelvo::render::RenderPipelineAsset& tier = *plan->tier;
  tier.SetMsaaSampleCount(plan->msaa);
  tier.SetShadowCascadeCount(shadowCascadeEnabled ? 2 : 1);
  tier.SetShadowDistance(plan->shadowDistance);
  kelvo::Log::Info("SetReso: " + std::to_string(plan->width) + "x" + std::to_string(plan->height) +
                   " physicalDpi=" + text::Float(physicalDpi_) + " settingDpi=" + text::Float(dpi) +
                   " " + std::to_string(physicalWidth_) + "x" + std::to_string(physicalHeight_) +
                   " scale=" + text::Float(plan->scale) +
                   " shadow=" + std::to_string(tier.MainLightShadowmapResolution()) + " msaa=" +
                   std::to_string(plan->msaa) + " index=" + std::to_string(plan->tierIndex) +
                   " cascadeS=" + text::Bool(shadowCascadeEnabled));
  kelvo::Screen::SetResolution(plan->width, plan->height);
  // The screen size already carries the reduction; a scale below 1 would shrink the picture a
  // second time.
  tier.SetRenderScale(1.f);
  if (kelvo::render::Renderer* renderer = kelvo::render::Renderer::Current()) {
    renderer->SetRenderPipeline(plan->tier);
  }
  // This may differ from the dpi asked for, so callers store the returned value.
  return plan->effectiveDpi;
}

void SystemService::TryChangeResolution(double avgFrameTime, bool downOnly) {
  if (!saveData_)
    return;
  // The rate is a fraction: 60000 / 1001 gives about 59.94, where integer division would give 59.
  const double maxFps = static_cast<double>(kelvo::Screen::RefreshRateNumerator()) /
                        static_cast<double>(kelvo::Screen::RefreshRateDenominator());
  // The starting point is taken from the record, so it must match what was last applied.
  const ResolutionPoint cur{saveData_->urpDpi, saveData_->msaa, saveData_->shadowCascadeEnabled};
  const auto choice =
      Resolution().Choose(avgFrameTime, downOnly, cur, maxFps, kelvo::Random::Value(), *saveData_);
  if (!choice)
    return;
  TryApplyResolution(choice->point.dpi, choice->point.msaa, choice->point.cascaded, choice->fps);
}

void SystemService::TryApplyResolution(float newDpi, int newMsaa, bool newShadowCascadeEnabled,
                                       float fps) {
  if (!saveData_)
    return;
  SaveData& d = *saveData_;
  // An unchanged point costs neither a screen change nor a save. The comparison is exact, so even
  // a slightly different dpi is applied.
  if (newDpi == d.urpDpi && newMsaa == d.msaa &&
      newShadowCascadeEnabled == d.shadowCascadeEnabled) {
    return;
  }
  const float oldDpi = d.urpDpi;
  d.urpDpi = ApplyResolution(newDpi, newMsaa, newShadowCascadeEnabled);
  kelvo::Log::Info("TryApplyResolution: fps=" + text::Fixed(fps, 2) +
                   " dpi: " + text::Float(oldDpi) + " -> " + text::Float(d.urpDpi) +
                   " aa: " + std::to_string(d.msaa) + " -> " + std::to_string(newMsaa) +
                   " shadow: " + text::Bool(d.shadowCascadeEnabled) + " -> " +
                   text::Bool(newShadowCascadeEnabled));
  // Stored only after the log line above, which prints the old values beside the new ones.
  d.msaa = newMsaa;
  d.shadowCascadeEnabled = newShadowCascadeEnabled;
  Save();
}

void SystemService::UpdateShadowDistance() {
  kelvo::render::Renderer* renderer = kelvo::render::Renderer::Current();
  if (!renderer)
    return;
  std::shared_ptr<kelvo::render::RenderPipelineAsset> pipeline = renderer->RenderPipeline();
  if (!pipeline)
    return;
  // Without a record the distance for shadows without cascades is used.
  const bool cascaded = saveData_ && saveData_->shadowCascadeEnabled;
  // Only a value above zero counts as an override; otherwise the settings decide by the cascade
  // flag.
  pipeline->SetShadowDistance(shadowDistanceOverride_ > 0.f
                                  ? shadowDistanceOverride_
                                  : resolutionSettings.GetShadowDistance(cascaded));
  renderer->SetRenderPipeline(pipeline);
}

// Takes effect at once and is also handed to each later plan in ApplyResolution(), so it is kept
// across resolution changes.
void SystemService::SetShadowDistanceOverride(float value) {
  shadowDistanceOverride_ = value;
  UpdateShadowDistance();
}

void SystemService::ClearShadowDistanceOverride() {
  shadowDistanceOverride_ = 0.f;
  UpdateShadowDistance();
}

}  // namespace Orvik::HyperCasual

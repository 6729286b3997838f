// SystemService: level reporting and custom events.

#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "kelvo/render/Renderer.h"

namespace Orvik::HyperCasual {

// Turns level starts, ends and fails into analytics events and passes regular starts and ends to
// the attribution wrapper. End and fail events carry the level time and the mean frame time, which
// Update() gathers and OnLevelStart() resets. A level start is also the moment when the resolution
// may change and the record is saved.
std::vector<Param> SystemService::LevelParams(int world, int wave, bool withTimes) const {
  std::vector<Param> params;
  if (withTimes) {
    params.emplace_back("level_time", static_cast<double>(levelTime_));
    // No frame yet (an end right after a start) reports 0, not 0 / 0.
    const float avg = levelFrames_ > 0 ? levelTime_ / static_cast<float>(levelFrames_) : 0.f;
    // In seconds: 60 s over 3600 frames gives about 0.0167. TryChangeResolution() takes its mean
    // in milliseconds instead.
    params.emplace_back("avg_frame_time", static_cast<double>(avg));
  }
  params.emplace_back("total_play_time", GetTotalPlayTime());
  // World 3, wave 7 becomes 307; the pair can be read back while wave stays within 0 to 99.
  params.emplace_back("world_wave",
                      static_cast<std::int64_t>(wave) + static_cast<std::int64_t>(world) * 100);
  return params;
}

void SystemService::OnLevelStart(int world, int wave, bool sendEvent,
                                 bool enableOpaqueTextureThisLevelOnly) {
  // Judges the level just played, so it must come before the counters are cleared: 30 s over 1500
  // frames gives 20 ms. A level shorter than the threshold is not judged.
  if (levelTime_ >= resolutionSettings.resolutionUpdateTimeThreshold) {
    TryChangeResolution(static_cast<double>(levelTime_) * 1000.0 / levelFrames_, false);
  }
  levelTime_ = 0.f;
  levelFrames_ = 0;
  // sendEvent silences only the reports; the reset, the save and the pipeline setting happen
  // either way.
  if (sendEvent) {
    if (analytics_)
      analytics_->AddEvent(EventType::LevelStart, LevelParams(world, wave, false));
    if (AdjustWrapper* adjust = adjust_.Get())
      adjust->OnLevelStart();
  }
  // Update() adds play time in memory only; this writes it out.
  Save();
  if (kelvo::render::RenderPipelineAsset* pipeline = kelvo::render::Renderer::CurrentPipeline();
      pipeline && pipeline->Kind() == kelvo::render::PipelineKind::Universal) {
    // Set on every start, so one level's opaque texture does not stay on for the next.
    pipeline->SetSupportsCameraOpaqueTexture(enableOpaqueTextureThisLevelOnly);
  }
}

void SystemService::OnLevelEnd(int world, int wave, bool justLooped, bool sendEvent) {
  // The counters are not cleared here, so a later report before the next start still measures from
  // the same start.
  if (!sendEvent)
    return;
  std::vector<Param> params = LevelParams(world, wave, true);
  params.emplace_back("level_looped", static_cast<std::int64_t>(justLooped ? 1 : 0));
  if (analytics_)
    analytics_->AddEvent(EventType::LevelEnd, std::move(params));
  if (AdjustWrapper* adjust = adjust_.Get())
    adjust->OnLevelEnd(justLooped);
}

// Has its own event name, and unlike OnLevelEnd() it leaves the attribution wrapper out.
void SystemService::OnPastLevelEnd(int world, int wave, bool sendEvent) {
  if (sendEvent && analytics_)
    analytics_->AddEvent("ov_past_level_end", LevelParams(world, wave, true));
}

void SystemService::OnLevelFail(int world, int wave, bool sendEvent) {
  if (sendEvent && analytics_)
    analytics_->AddEvent("ov_level_fail", LevelParams(world, wave, true));
}

void SystemService::OnPastLevelFail(int world, int wave, bool sendEvent) {
  if (sendEvent && analytics_)
    analytics_->AddEvent("ov_past_level_fail", LevelParams(world, wave, true));
}

void SystemService::SendEvent(const std::string& eventName) {
  if (analytics_)
    analytics_->AddEvent(eventName);
}

void SystemService::SendEvent(const std::string& eventName, const std::string& arg) {
  // The parameter is named after the event: "boss" sends its argument as "boss_arg".
  if (analytics_)
    analytics_->AddEvent(eventName, {Param(eventName + "_arg", arg)});
}

void SystemService::SendEvent(const std::string& eventName, float arg) {
  if (analytics_)
    analytics_->AddEvent(eventName, {Param(eventName + "_arg", static_cast<double>(arg))});
}

void SystemService::OnPurchase(const Item& item) {
  if (analytics_)
    analytics_->AddPurchaseEvent(item);
}

}  // namespace Orvik::HyperCasual

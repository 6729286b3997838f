/*
 * Starts the attribution wrapper on first use and forwards level events to it, while a frame timer
 * sends engagement events. The timer does not start the wrapper itself, so its calls have no
 * effect until something else has.
 */
#include "framework/hypercasual/attribution/CpiTestKit.h"

#include <algorithm>

#include "kelvo/core/FrameTime.h"

#include "kelvo/core/FieldCodec.h"

namespace Orvik::HyperCasual {

kelvo::Ref<AdjustWrapper> CpiTestKit::GetAdjustWrapper() {
  EnsureStarted();
  return adjust;
}

void CpiTestKit::OnLevelStart() {
  EnsureStarted();
  if (AdjustWrapper* wrapper = adjust.Get())
    wrapper->OnLevelStart();
}

void CpiTestKit::OnLevelEnd(bool justLooped) {
  EnsureStarted();
  if (AdjustWrapper* wrapper = adjust.Get())
    wrapper->OnLevelEnd(justLooped);
}

void CpiTestKit::EnsureStarted() {
  if (started_)
    return;
  started_ = true;
  if (AdjustWrapper* wrapper = adjust.Get())
    wrapper->ManualStart();
}

void CpiTestKit::ManualFrame() {
  const int frame = kelvo::Time::FrameCount();
  if (frame == lastUpdateFrame_)
    return;
  lastUpdateFrame_ = frame;
  time_ += std::min(kelvo::Time::UnscaledDeltaTime(), 0.05f);
  if (time_ >= engagementEventInterval) {
    if (AdjustWrapper* wrapper = adjust.Get())
      wrapper->OnUpdateEngagement();
    // Subtracting keeps the excess: reaching 30.02 with an interval of 30 leaves 0.02 for the next
    // round, where a reset to zero would make the events drift later.
    time_ -= engagementEventInterval;
  }
}

void CpiTestKit::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<CpiTestKit>("CpiTestKit")
      .Field("engagementEventInterval", &CpiTestKit::engagementEventInterval)
      .Field("adjust", &CpiTestKit::adjust);
}

}  // namespace Orvik::HyperCasual

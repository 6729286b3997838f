/*
 * Advances the mixer by elapsed time without producing sound, carrying the fraction of an audio
 * frame over to the next call.
 */
#include "kelvo/audio/HeadlessAudioDevice.h"

#include <cmath>

namespace kelvo::audio {

void HeadlessAudioDevice::Advance(double seconds) {
  TakeCommands();
  if (std::isfinite(seconds) && seconds > 0.0)
    pendingFrames_ += seconds * SampleRate();
  const double whole = std::floor(pendingFrames_);
  pendingFrames_ -= whole;
  mixer_.Advance(static_cast<std::int64_t>(whole));
  Publish();
}

}  // namespace kelvo::audio

#pragma once
// The device of headless runs and of machines without audio output: nothing is heard, but
// playback positions advance with the frame steps, so one-shots end and loops wrap as they would
// on a real device.

#include "kelvo/audio/AudioDevice.h"

namespace kelvo::audio {

class HeadlessAudioDevice final : public AudioDevice {
 public:
  explicit HeadlessAudioDevice(int sampleRate) : AudioDevice(sampleRate) {}

  bool IsHeadless() const override { return true; }
  /// Advances every playing voice by `seconds` of output (fractions of a frame carry over).
  void Advance(double seconds) override;

 private:
  double pendingFrames_ = 0.0;
};

}  // namespace kelvo::audio

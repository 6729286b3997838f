#pragma once
// Output configuration of the audio device: what a device reset re-applies.

namespace kelvo::audio {

struct AudioConfig {
  /// Output rate in Hz; clips are converted to it on load.
  int sampleRate = 48000;
  /// Frames per device buffer (the SDL callback's size); a latency of about 21 ms at 48 kHz.
  int bufferFrames = 1024;
};

}  // namespace kelvo::audio

#pragma once
// What the main thread tells the mixing side about one source, and what it reads back.

#include <cstdint>

#include "kelvo/audio/AudioClip.h"

namespace kelvo::audio {

/// The whole state of one voice. `serial` changes whenever playback is restarted, stopped or
/// moved; the mixing side then takes position, playing flag and samples from the command, and
/// otherwise only volume, pitch and loop.
struct VoiceCommand {
  int slot = -1;
  std::uint64_t serial = 0;
  AudioClip::Samples samples;
  std::int64_t frames = 0;
  int clipRate = 0;
  /// Position in clip frames.
  double position = 0.0;
  bool playing = false;
  bool loop = false;
  /// Resampling factor (1 = the clip's own speed).
  float pitch = 1.f;
  /// Linear gain; any non-finite value plays as silence.
  float gain = 1.f;
};

/// A voice's playback as last mixed, tagged with the serial it belongs to.
struct VoiceStatus {
  int slot = -1;
  std::uint64_t serial = 0;
  double position = 0.0;
  bool playing = false;
  /// The position has moved since the serial started (true even if a short one-shot has
  /// already ended within one buffer).
  bool advanced = false;
};

}  // namespace kelvo::audio

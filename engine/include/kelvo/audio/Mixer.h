#pragma once
// Our mixer: sums voices into interleaved float stereo, each resampled by its pitch with linear
// interpolation, scaled by its gain, looping or ending at the clip's end. Single-threaded: the
// device that owns it calls it from its mixing thread only.

#include <cstdint>
#include <vector>

#include "kelvo/audio/Voice.h"

namespace kelvo::audio {

class Mixer {
 public:
  /// A mixer producing `sampleRate` Hz output.
  /// Voices there is room for from the start: more grow the lists, in the frame that needs them.
  static constexpr std::size_t kVoiceRoom = 64;

  explicit Mixer(int sampleRate);

  int SampleRate() const { return sampleRate_; }
  /// Applies a command (see VoiceCommand for which fields a same-serial command changes).
  void Apply(const VoiceCommand& command);
  /// Writes `frames` frames of mixed stereo into `out` (2 × frames floats, overwritten).
  void Render(float* out, int frames);
  /// Moves every playing voice on by `frames` output frames without producing sound.
  void Advance(std::int64_t frames);
  /// Appends the status of every voice that has samples.
  void CollectStatus(std::vector<VoiceStatus>& out) const;
  /// Number of voices playing now.
  int PlayingCount() const;

 private:
  struct Voice {
    std::uint64_t serial = 0;
    AudioClip::Samples samples;
    std::int64_t frames = 0;
    int clipRate = 0;
    double position = 0.0;
    bool playing = false;
    bool loop = false;
    bool advanced = false;
    float pitch = 1.f;
    float gain = 1.f;
  };
  /// Output frames to advance the voice by per output frame.
  double Step(const Voice& v) const;
  void End(Voice& v);

  int sampleRate_;
  std::vector<Voice> voices_;
};

}  // namespace kelvo::audio

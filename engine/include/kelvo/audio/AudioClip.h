#pragma once
// A sound asset: interleaved float stereo at one sample rate. The samples are shared, so a voice
// that is still playing keeps them alive after the clip itself is unloaded.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelvo::audio {

struct PcmData;

class AudioClip {
 public:
  using Samples = std::shared_ptr<const std::vector<float>>;

  /// A clip of interleaved stereo `samples` at `frequency` Hz.
  AudioClip(std::string name, std::vector<float> stereoSamples, int frequency);

  /// Decodes a WAV file in memory, converted to stereo at `targetRate` Hz; nullptr with `error`.
  static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                            int targetRate, std::string& error);
  /// Reads and decodes a WAV file; nullptr with `error` (missing, not WAV, truncated).
  [[nodiscard]] static std::shared_ptr<AudioClip> LoadWavFile(const std::string& path,
                                                              std::string name, int targetRate,
                                                              std::string& error);
  /// Converts decoded PCM to a clip at `targetRate` Hz.
  static std::shared_ptr<AudioClip> FromPcm(const PcmData& pcm, std::string name, int targetRate);

  const std::string& Name() const { return name_; }
  /// Sample rate in Hz.
  int Frequency() const { return frequency_; }
  /// Always 2: clips are stereo once loaded.
  int Channels() const { return 2; }
  /// Length in frames.
  std::int64_t SampleCount() const { return frames_; }
  /// Length in seconds.
  float Length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.f; }
  /// The interleaved samples; holding the pointer keeps them alive.
  const Samples& Data() const { return samples_; }

 private:
  std::string name_;
  Samples samples_;
  std::int64_t frames_ = 0;
  int frequency_ = 0;
};

}  // namespace kelvo::audio

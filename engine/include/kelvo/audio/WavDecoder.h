#pragma once
// RIFF/WAVE decoding: mono or stereo, 8-bit unsigned, 16-bit signed and 32-bit float PCM
// (WAVE_FORMAT_EXTENSIBLE with those sub-formats too), at most kMaxSeconds long. Anything else is
// refused with a reason.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::audio {

/// Decoded samples in [-1, 1], interleaved by channel.
struct PcmData {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;

  std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

class WavDecoder {
 public:
  /// The longest clip read: its stereo float samples at 48 kHz take about 230 MB.
  static constexpr int kMaxSeconds = 600;

  /// Decodes a whole WAV file held in memory; nullopt with `error` set when it is not one we read.
  [[nodiscard]] static std::optional<PcmData> Decode(std::span<const std::uint8_t> bytes,
                                                     std::string& error);

  /// Converts to interleaved stereo at `targetRate` Hz (linear interpolation; same rate copies).
  static std::vector<float> ToStereo(const PcmData& pcm, int targetRate);
};

}  // namespace kelvo::audio

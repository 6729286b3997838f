#pragma once
// RIFF/WAVE encoding of 16-bit signed PCM: the one WAV writer of the tree (the sound tool, tests).

#include <cstdint>
#include <span>
#include <vector>

namespace kelvo::audio {

/// A whole WAV file: a 16-byte fmt chunk (PCM) and the data chunk of `samples`, interleaved by
/// channel.
std::vector<std::uint8_t> EncodeWavPcm16(std::span<const std::int16_t> samples, int channels,
                                         int sampleRate);

/// A sample in [-1, 1] (clamped) as 16-bit PCM: × 32767, rounded to nearest.
std::int16_t ToPcm16(double sample);

}  // namespace kelvo::audio

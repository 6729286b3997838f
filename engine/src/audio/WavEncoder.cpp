/*
 * Writes 16-bit samples as a WAV file in memory: a 44-byte header, then the samples in the given
 * order, low byte first. ToPcm16 makes such samples from floating-point values.
 */
#include "kelvo/audio/WavEncoder.h"

#include <algorithm>
#include <cmath>

namespace kelvo::audio {

std::vector<std::uint8_t> EncodeWavPcm16(std::span<const std::int16_t> samples, int channels,
                                         int sampleRate) {
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data);
  const auto u16 = [&out](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  const auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto tag = [&out](const char(&t)[5]) {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out the tag and the size field themselves: 44 + data - 8.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(static_cast<std::uint32_t>(channels));
  u32(rate);
  // Bytes per second: 48000 Hz stereo gives 48000 * 4 = 192000.
  u32(rate * blockAlign);
  u16(blockAlign);
  u16(16);
  tag("data");
  u32(data);
  for (std::int16_t s : samples)
    u16(static_cast<std::uint16_t>(s));
  return out;
}

std::int16_t ToPcm16(double sample) {
  // Clamping comes first so the cast cannot wrap: 1.5 gives 32767, and -1 gives -32767.
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0));
}

}  // namespace kelvo::audio

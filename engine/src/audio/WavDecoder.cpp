/*
 * Decodes WAV bytes into float samples and converts them to stereo at a chosen rate. Decode walks
 * the RIFF chunks in order, remembers the format from the fmt chunk and returns once it has read a
 * data chunk; a failure returns nullopt and an error text. ToStereo works on that result, giving
 * mono to both sides and resampling by linear interpolation. Chunk sizes are checked against the
 * buffer before a body is read, because the small read helpers do no bounds checks.
 */
#include "kelvo/audio/WavDecoder.h"

#include <cmath>
#include <cstring>

namespace kelvo::audio {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembled byte by byte, so the result does not depend on the host's byte order or on alignment.
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
bool Tag(const std::uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

float ReadSample(const std::uint8_t* p, const Format& f) {
  if (f.code == kFormatFloat) {
    float v;
    // Sample data may be unaligned, so the bytes are copied rather than read through a float
    // pointer.
    std::memcpy(&v, p, sizeof v);
    return std::isfinite(v) ? v : 0.f;  // a corrupt float must not become a NaN voice
  }
  // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
  // about 0.992.
  if (f.bits == 8)
    return (static_cast<int>(p[0]) - 128) / 128.f;
  return static_cast<std::int16_t>(U16(p)) / 32768.f;
}

}  // namespace

std::optional<PcmData> WavDecoder::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  const std::uint8_t* b = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 12 || !Tag(b, "RIFF") || !Tag(b + 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  std::optional<Format> format;
  std::size_t at = 12;
  while (at + 8 <= size) {
    const std::uint8_t* chunk = b + at;
    const std::size_t chunkSize = U32(chunk + 4);
    const std::size_t body = at + 8;
    // Compared with the bytes left instead of added to body, so a huge size cannot overflow. The
    // loop condition keeps size - body from going below zero.
    if (chunkSize > size - body) {
      error = Tag(chunk, "data") ? "truncated data chunk" : "truncated chunk";
      return std::nullopt;
    }
    if (Tag(chunk, "fmt ")) {
      if (chunkSize < 16) {
        error = "fmt chunk too short";
        return std::nullopt;
      }
      const std::uint8_t* f = b + body;
      Format fm;
      fm.code = U16(f);
      fm.channels = U16(f + 2);
      fm.sampleRate = static_cast<int>(U32(f + 4));
      fm.blockAlign = U16(f + 12);
      fm.bits = U16(f + 14);
      if (fm.code == kFormatExtensible) {
        if (chunkSize < 26) {
          error = "extensible fmt chunk too short";
          return std::nullopt;
        }
        fm.code = U16(f + 24);  // first two bytes of the sub-format GUID
      }
      format = fm;
    } else if (Tag(chunk, "data")) {
      if (!format) {
        error = "data chunk before fmt chunk";
        return std::nullopt;
      }
      const Format& f = *format;
      const bool isPcm = f.code == kFormatPcm && (f.bits == 8 || f.bits == 16);
      const bool isFloat = f.code == kFormatFloat && f.bits == 32;
      if (!isPcm && !isFloat) {
        error = "unsupported sample format " + std::to_string(f.code) + " with " +
                std::to_string(f.bits) + " bits";
        return std::nullopt;
      }
      if (f.channels != 1 && f.channels != 2) {
        error = "unsupported channel count " + std::to_string(f.channels);
        return std::nullopt;
      }
      if (f.sampleRate < 1000 || f.sampleRate > 384000) {
        error = "unsupported sample rate " + std::to_string(f.sampleRate);
        return std::nullopt;
      }
      // 16-bit stereo needs 2 * 16 / 8 = 4 bytes per frame. The match also rules out a zero
      // divisor in the frame count below.
      if (f.blockAlign != f.channels * f.bits / 8) {
        error = "inconsistent block alignment";
        return std::nullopt;
      }
      PcmData pcm;
      pcm.sampleRate = f.sampleRate;
      pcm.channels = f.channels;
      // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames.
      const std::size_t frames = chunkSize / static_cast<std::size_t>(f.blockAlign);
      // Bounded by length, not bytes: a few megabytes at a low rate resample to gigabytes.
      if (frames > static_cast<std::size_t>(kMaxSeconds) * static_cast<std::size_t>(f.sampleRate)) {
        error = "longer than " + std::to_string(kMaxSeconds) + " s";
        return std::nullopt;
      }
      const int bytesPerSample = f.bits / 8;
      pcm.samples.resize(frames * static_cast<std::size_t>(f.channels));
      const std::uint8_t* s = b + body;
      for (std::size_t i = 0; i < pcm.samples.size(); ++i, s += bytesPerSample) {
        pcm.samples[i] = ReadSample(s, f);
      }
      return pcm;
    }
    // A chunk of 5 bytes moves on by 6.
    at = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  error = format ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

std::vector<float> WavDecoder::ToStereo(const PcmData& pcm, int targetRate) {
  const std::size_t frames = pcm.Frames();
  const int ch = pcm.channels;
  // Mono returns its one channel for either side.
  auto at = [&](std::size_t frame, int side) {
    return pcm.samples[frame * ch + (ch == 2 ? side : 0)];
  };
  std::vector<float> out;
  if (frames == 0 || targetRate <= 0)
    return out;
  if (targetRate == pcm.sampleRate) {
    out.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      out[2 * i] = at(i, 0);
      out[2 * i + 1] = at(i, 1);
    }
    return out;
  }
  // Source frames per output frame. From 22050 to 44100 Hz the ratio is 0.5, so 3 frames become 6;
  // the last output frame reads at 2.5, where both neighbours are clamped to frame 2 and its value
  // is held.
  const double ratio = static_cast<double>(pcm.sampleRate) / targetRate;
  const auto outFrames = static_cast<std::size_t>(std::llround(frames / ratio));
  out.resize(outFrames * 2);
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double src = i * ratio;
    const auto i0 = static_cast<std::size_t>(src);
    const std::size_t i1 = i0 + 1 < frames ? i0 + 1 : frames - 1;
    const float t = static_cast<float>(src - static_cast<double>(i0));
    const std::size_t a = i0 < frames ? i0 : frames - 1;
    for (int side = 0; side < 2; ++side) {
      out[2 * i + side] = at(a, side) + (at(i1, side) - at(a, side)) * t;
    }
  }
  return out;
}

}  // namespace kelvo::audio

/*
 * Appends little-endian fields to a growing byte vector, from which Make puts together a whole WAV
 * file around sample bytes packed by Pcm16 or Float32. Make checks none of its arguments, so it
 * can also write the unsupported formats and rates that a decoder has to refuse.
 */
#pragma once
// Builds WAV files in memory for the audio tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kelvo::audio::test {

struct WavBytes {
  std::vector<std::uint8_t> bytes;

  void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
  // Low byte first, and bits above 16 are dropped: 0x1234 becomes 34 12.
  void U16(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Raw(const std::vector<std::uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }

  /// A complete file: header, fmt chunk, optional extra chunk, data chunk of `data`.
  static std::vector<std::uint8_t> Make(int format, int channels, int rate, int bits,
                                        const std::vector<std::uint8_t>& data,
                                        std::uint32_t declaredDataSize = 0xFFFFFFFF,
                                        bool oddExtraChunk = false) {
    WavBytes w;
    w.Tag("RIFF");
    w.U32(0);  // patched below
    w.Tag("WAVE");
    w.Tag("fmt ");
    const bool ext = format == 0xFFFE;
    // The 40 bytes are the 16 basic ones, a 2-byte extension size and the 22 bytes it announces.
    w.U32(ext ? 40 : 16);
    w.U16(ext ? 0xFFFE : format);
    w.U16(channels);
    w.U32(rate);
    w.U32(rate * channels * bits / 8);
    w.U16(channels * bits / 8);
    w.U16(bits);
    if (ext) {
      w.U16(22);
      w.U16(bits);
      w.U32(channels == 2 ? 3 : 4);
      w.U16(bits == 32 ? 3 : 1);  // sub-format GUID, first two bytes
      w.Raw(std::vector<std::uint8_t>(14, 0));
    }
    if (oddExtraChunk) {
      w.Tag("LIST");
      w.U32(3);
      w.Raw({'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    w.Tag("data");
    // The default stands for the true size; another value lets the header disagree with the data.
    w.U32(declaredDataSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(data.size())
                                         : declaredDataSize);
    w.Raw(data);
    // The RIFF size leaves out the tag and the size field itself, hence the 8: a 48-byte file
    // stores 40.
    const auto riff = static_cast<std::uint32_t>(w.bytes.size() - 8);
    std::memcpy(&w.bytes[4], &riff, 4);
    return w.bytes;
  }

  static std::vector<std::uint8_t> Pcm16(const std::vector<int>& values) {
    WavBytes w;
    for (int v : values)
      w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    return w.bytes;
  }
  static std::vector<std::uint8_t> Float32(const std::vector<float>& values) {
    WavBytes w;
    for (float v : values)
      w.F32(v);
    return w.bytes;
  }
};

}  // namespace kelvo::audio::test

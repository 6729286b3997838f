/*
 * Feeds the WAV decoder files built in memory and compares the outcome with a table: good files
 * must give the listed rate, channel count and float samples, bad ones no result and an exact
 * error text. Decode keeps the file's own rate and channels; a separate step, ToStereo, turns that
 * into stereo at the output rate. AudioClip is checked against the same refused files and the same
 * conversion.
 */
#include "kelvo/audio/WavDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/WavBytes.h"
#include "kelvo/audio/AudioClip.h"

namespace kelvo::audio {
namespace {

using test::WavBytes;

struct GoodCase {
  const char* name;
  std::vector<std::uint8_t> file;
  int rate;
  int channels;
  // In file order and still interleaved, as Decode leaves them: no resampling, and mono stays one
  // value a frame.
  std::vector<float> samples;
};

TEST(WavDecoder, DecodesSupportedFormats) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 8-bit samples are unsigned around 128, so 0 gives (0 - 128) / 128 = -1; 16-bit ones are signed
  // and divided by 32768, so 16384 gives 0.5. In the last case six bytes at 4 a frame hold one
  // whole frame, and the other two bytes are left out.
  const std::vector<GoodCase> cases = {
      {"8-bit mono",
       WavBytes::Make(1, 1, 8000, 8, {0, 128, 255}),
       8000,
       1,
       {-1.f, 0.f, 127.f / 128.f}},
      {"16-bit stereo",
       WavBytes::Make(1, 2, 44100, 16, WavBytes::Pcm16({-32768, 16384, 0, 32767})),
       44100,
       2,
       {-1.f, 0.5f, 0.f, 32767.f / 32768.f}},
      {"32-bit float mono, non-finite samples silenced",
       WavBytes::Make(3, 1, 48000, 32, WavBytes::Float32({0.25f, nan, -0.75f})),
       48000,
       1,
       {0.25f, 0.f, -0.75f}},
      {"extensible 16-bit",
       WavBytes::Make(0xFFFE, 1, 22050, 16, WavBytes::Pcm16({1000})),
       22050,
       1,
       {1000.f / 32768.f}},
      {"odd-sized chunk before data is padded",
       WavBytes::Make(1, 1, 16000, 16, WavBytes::Pcm16({-16384, 8192}), 0xFFFFFFFF, true),
       16000,
       1,
       {-0.5f, 0.25f}},
      {"partial last frame dropped",
       WavBytes::Make(1, 2, 8000, 16, {0, 0, 0, 0, 1, 2}),
       8000,
       2,
       {0.f, 0.f}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::optional<PcmData> pcm = WavDecoder::Decode(c.file, error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->sampleRate, c.rate);
    EXPECT_EQ(pcm->channels, c.channels);
    ASSERT_EQ(pcm->samples.size(), c.samples.size());
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      EXPECT_FLOAT_EQ(pcm->samples[i], c.samples[i]) << "sample " << i;
    }
  }
}

struct BadCase {
  const char* name;
  std::vector<std::uint8_t> file;
  const char* reason;
};

TEST(WavDecoder, RefusesBadFiles) {
  const std::vector<std::uint8_t> good = WavBytes::Make(1, 1, 8000, 16, WavBytes::Pcm16({1, 2}));
  // The RIFF header takes 12 bytes and the fmt chunk 8 + 16, which makes 36.
  std::vector<std::uint8_t> noData(good.begin(), good.begin() + 36);  // header and fmt only
  // The data chunk still declares 4 bytes, but 3 are left.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> dataFirst = {'R', 'I', 'F', 'F', 12,  0,   0, 0, 'W', 'A',
                                         'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0,   0};
  // The last case is small as a file but long in time: 2,000,000 one-byte samples at 1000 Hz last
  // 2000 s.
  const std::vector<BadCase> cases = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"text",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
       "not a RIFF/WAVE file"},
      {"no data chunk", noData, "no data chunk"},
      {"truncated samples", cut, "truncated data chunk"},
      {"data before fmt", dataFirst, "data chunk before fmt chunk"},
      {"24-bit", WavBytes::Make(1, 1, 8000, 24, {0, 0, 0}),
       "unsupported sample format 1 with 24 bits"},
      {"ADPCM", WavBytes::Make(2, 1, 8000, 4, {0}), "unsupported sample format 2 with 4 bits"},
      {"three channels", WavBytes::Make(1, 3, 8000, 16, WavBytes::Pcm16({0, 0, 0})),
       "unsupported channel count 3"},
      {"zero rate", WavBytes::Make(1, 1, 0, 16, WavBytes::Pcm16({0})), "unsupported sample rate 0"},
      // 2 MB at 1 kHz: 894 MB once resampled to 48 kHz stereo floats.
      {"too long", WavBytes::Make(1, 1, 1000, 8, std::vector<std::uint8_t>(2'000'000, 128)),
       "longer than 600 s"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WavDecoder::Decode(c.file, error));
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(AudioClip::FromWav(c.file, "x", 48000, error), nullptr);
  }
}

TEST(WavDecoder, ConvertsToStereoAtTheTargetRate) {
  PcmData mono{24000, 1, {0.f, 1.f, 0.f, -1.f}};
  std::vector<float> up = WavDecoder::ToStereo(mono, 48000);
  ASSERT_EQ(up.size(), 16u);  // twice the frames, two channels
  // Output frame i reads the source at i / 2 by linear interpolation: frame 1 is halfway from 0 to
  // 1. Frame 7 falls at 3.5, past the last sample, whose value is held.
  const std::vector<float> left = {0.f, 0.5f, 1.f, 0.5f, 0.f, -0.5f, -1.f, -1.f};
  for (std::size_t i = 0; i < left.size(); ++i) {
    EXPECT_FLOAT_EQ(up[2 * i], left[i]) << i;
    EXPECT_FLOAT_EQ(up[2 * i + 1], left[i]) << i;
  }
  PcmData stereo{48000, 2, {0.1f, 0.2f, 0.3f, 0.4f}};
  // Already stereo at the target rate, so the samples must come back exactly equal.
  EXPECT_EQ(WavDecoder::ToStereo(stereo, 48000), stereo.samples);
  std::shared_ptr<AudioClip> clip = AudioClip::FromPcm(mono, "tone", 48000);
  EXPECT_EQ(clip->Frequency(), 48000);
  EXPECT_EQ(clip->SampleCount(), 8);
  EXPECT_FLOAT_EQ(clip->Length(), 8.f / 48000.f);
}

}  // namespace
}  // namespace kelvo::audio
